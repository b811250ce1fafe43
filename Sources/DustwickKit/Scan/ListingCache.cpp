// SPDX-License-Identifier: MIT
#include "Scan/ListingCache.h"

#include "Platform/FileManager.h"
#include "Platform/FilePath.h"
#include "Platform/LaunchJob.h"
#include "Scan/ListingIndex.h"

#include <utility>

namespace dustwick {

ListingCache::ListingCache() = default;
ListingCache::~ListingCache() = default;

const ListingIndex& ListingCache::index(const std::filesystem::path& folder) {
    // The index keeps pointers into the entries it is built from, so a folder that could not be
    // listed is indexed over this static empty vector, which outlives every index.
    static const std::vector<Entry> none;
    // The first request inserts a null pointer here, and that null is what marks the index as not
    // built yet. The `unique_ptr` keeps the index at one address when the map rehashes.
    auto& index = m_indexes[folder.native()];
    if (!index) {
        const Listing& entries = listing(folder);
        // The entries live in `m_listings`, whose nodes do not move on rehash, so the pointers the
        // index takes stay valid for the cache's lifetime.
        index = std::make_unique<ListingIndex>(entries ? *entries : none);
    }
    return *index;
}

const ListingIndex& ListingCache::childrenIndex(const std::filesystem::path& folder) {
    auto& index = m_childrenIndexes[folder.native()];
    if (!index) {
        // Written `this->index` because the local `index` hides the member function.
        const ListingIndex& parents = this->index(folder);
        std::vector<ListingIndex::Child> children;
        for (std::size_t position : parents.folders()) {
            // Each child pointer refers into the listing kept in `m_listings`, so it stays valid
            // as more folders are listed.
            const Listing& entries = listing(parents.entry(position).url);
            if (!entries)
                continue;
            for (const Entry& child : *entries)
                children.push_back({&child, static_cast<std::uint32_t>(position)});
        }
        index = std::make_unique<ListingIndex>(children);
    }
    return *index;
}

const ListingCache::Job& ListingCache::job(const std::filesystem::path& plist) {
    // `try_emplace` adds an empty `Job` only on the first request, so a plist that cannot be read
    // is kept with nothing known and never read again.
    auto [found, inserted] = m_jobs.try_emplace(plist.native());
    if (inserted) {
        found->second.label = LaunchJob::label(plist);
        if (const auto program = LaunchJob::program(plist))
            found->second.program = FilePath::standardized(*program);
    }
    return found->second;
}

const ListingCache::Listing& ListingCache::listing(const std::filesystem::path& folder) {
    auto found = m_listings.find(folder.native());
    // A failed listing is stored like a successful one, so the same folder's error is answered
    // from the cache.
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
        // The name is taken before `child.url` is moved into the entry on the next line.
        PreparedName name(FilePath::childName(child.url));
        entries.push_back({std::move(child.url), child.isDirectory, std::move(name)});
    }
    return entries;
}

} // namespace dustwick
