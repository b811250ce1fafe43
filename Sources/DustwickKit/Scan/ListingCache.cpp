// SPDX-License-Identifier: MIT
#include "Scan/ListingCache.h"

#include "Platform/FileManager.h"
#include "Platform/FilePath.h"
#include "Scan/EntryForms.h"

#include <utility>

namespace dustwick {

ListingCache::ListingCache() = default;
ListingCache::~ListingCache() = default;

const EntryForms& ListingCache::forms(const Entry& entry) {
    auto& forms = m_forms[&entry];
    if (!forms)
        forms = std::make_unique<EntryForms>(entry);
    return *forms;
}

const ListingCache::Listing& ListingCache::listing(const std::filesystem::path& folder) {
    auto found = m_listings.find(folder.native());
    if (found == m_listings.end())
        found = m_listings.emplace(folder.native(), list(folder)).first;
    return found->second;
}

ListingCache::Listing ListingCache::list(const std::filesystem::path& folder) {
    auto children = FileManager::contentsOfDirectoryWithFolderProperty(folder);
    if (!children)
        return tl::unexpected(std::move(children.error()));
    std::vector<Entry> entries;
    entries.reserve(children->size());
    for (DirectoryEntry& child : *children) {
        PreparedName name(FilePath::childName(child.url));
        entries.push_back({std::move(child.url), child.isDirectory, std::move(name)});
    }
    return entries;
}

} // namespace dustwick
