// SPDX-License-Identifier: MIT
#include "Scan/OrphanScanner.h"

#include "Model/InstalledApp.h"
#include "Platform/FileManager.h"
#include "Platform/FilePath.h"
#include "Platform/PathOrder.h"
#include "Platform/Unicode.h"
#include "Scan/FileSize.h"
#include "Scan/LaunchAgents.h"
#include "Scan/LeftoverCatalog.h"
#include "Scan/Matcher.h"
#include "Scan/PreparedName.h"
#include "Scan/SubstringSearch.h"
#include "Scan/TextSet.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dustwick {
namespace {

// Apple's own names: its identifier itself and everything under it, the
// way `InstalledApp::isAppleIdentifier` takes identifiers, compared by
// characters as the stems are.
bool isApples(std::string_view stem) {
    static const std::string prefix = std::string(InstalledApp::appleIdentifier) + ".";
    return stem == InstalledApp::appleIdentifier || Unicode::hasPrefix(stem, prefix);
}

// The installed identities' lower-cased bundle identifiers, in their order.
std::vector<std::string> loweredIdentifiers(const std::vector<AppIdentity>& installed) {
    std::vector<std::string> identifiers;
    identifiers.reserve(installed.size());
    for (const AppIdentity& identity : installed)
        identifiers.push_back(Unicode::lowercasedNFC(identity.bundleID));
    return identifiers;
}

// What the installed identities claim, gathered once per scan so that an
// entry is tested against all of them with a few lookups instead of a pass
// over every identity (thousands of them, for each of thousands of entries).
class Claims {
public:
    explicit Claims(const std::vector<AppIdentity>& installed)
        : Claims(installed, loweredIdentifiers(installed)) {}

    // Whether the stem contains a lower-cased identifier (on character
    // boundaries).
    bool containedIn(std::string_view stem) const { return m_identifierSearch.occursIn(stem); }

    // Whether `Matcher::match` of an entry gives a confidence for some
    // identity, for an entry whose stem contains no identifier
    // (`containedIn` is false). The match is by identifier when the
    // lower-cased name is an identifier, or an identifier, a full stop and
    // more. The stem is the start of that name and its every "." is a full
    // stop, so an identifier no longer than the stem would lie inside it:
    // only longer ones, reaching into the endings the stem lost, are left to
    // look up. Otherwise the match is by a name that matching by name may use.
    bool matchesOutsideStem(const PreparedName& entry, std::size_t stemSize) const {
        const std::string_view name = entry.lowered();
        if (name.size() > stemSize && m_identifiers.contains(name))
            return true;
        for (std::size_t stop = name.find('.', stemSize + 1); stop != std::string_view::npos;
             stop = name.find('.', stop + 1)) {
            if (Unicode::isGraphemeBoundary(name, stop + 1) &&
                m_identifiers.contains(name.substr(0, stop)))
                return true;
        }
        return m_names.contains(entry.normalized());
    }

    // Whether some lower-cased identifier starts with the vendor prefix of
    // the unwrapped stem: its first two pieces (or its only one) joined by a
    // full stop, and a final full stop.
    bool vendorInstalled(std::string_view unwrappedStem) const {
        // The pieces of a stem are never empty and its every "." is a full
        // stop: past the first piece, the prefix is the stem up to and with
        // its second full stop.
        const std::size_t first = unwrappedStem.find('.');
        const std::size_t second =
            first == std::string_view::npos ? first : unwrappedStem.find('.', first + 1);
        if (second != std::string_view::npos)
            return m_vendorPrefixes.contains(unwrappedStem.substr(0, second + 1));
        return m_vendorPrefixes.contains(std::string(unwrappedStem) + ".");
    }

private:
    Claims(const std::vector<AppIdentity>& installed, const std::vector<std::string>& identifiers)
        : m_identifierSearch(identifiers) {
        m_identifiers.reserve(identifiers.size());
        m_names.reserve(2 * installed.size());
        m_vendorPrefixes.reserve(2 * identifiers.size());
        // The names a match by name may use (`PreparedIdentity::nameRules`).
        const auto addName = [&](std::string_view name) {
            std::string normalized = Matcher::normalize(name);
            if (Matcher::nameConfidence(normalized))
                m_names.insert(std::move(normalized));
        };
        for (const AppIdentity& identity : installed) {
            addName(identity.name);
            for (const std::string& name : identity.altNames)
                addName(name);
        }
        for (const std::string& identifier : identifiers) {
            // Every prefix that ends with a full stop is a vendor prefix the
            // identifier starts with.
            for (std::size_t stop = identifier.find('.'); stop != std::string::npos;
                 stop = identifier.find('.', stop + 1)) {
                if (Unicode::isGraphemeBoundary(identifier, stop + 1))
                    m_vendorPrefixes.insert(identifier.substr(0, stop + 1));
            }
            m_identifiers.insert(identifier);
        }
    }

    TextSet m_identifiers;
    TextSet m_names;
    TextSet m_vendorPrefixes;
    SubstringSearch m_identifierSearch;
};

bool isFrameworkService(std::string_view stem) {
    return std::any_of(OrphanScanner::frameworkServicePrefixes.begin(),
                       OrphanScanner::frameworkServicePrefixes.end(),
                       [&](std::string_view prefix) { return Unicode::hasPrefix(stem, prefix); });
}

// A launch job whose program is still there is in use, whoever installed it.
bool programExists(const std::filesystem::path& plist) {
    const auto program = LaunchAgents::program(plist);
    return program && FileManager::fileExists(*program);
}

} // namespace

OrphanScanner OrphanScanner::forCurrentUser(const Locations& locations) {
    OrphanScanner scanner;
    for (SearchRoot& root : LeftoverCatalog::userRoots(locations.home)) {
        if (root.kind != LeftoverKind::groupContainers &&
            root.kind != LeftoverKind::applicationScripts)
            scanner.roots.push_back(std::move(root));
    }
    return scanner;
}

tl::expected<Findings<LeftoverItem>, Stopped>
OrphanScanner::scan(const std::vector<AppIdentity>& installed, bool computeSizes,
                    const ScanOptions& options) const {
    const Claims claims(installed);
    std::vector<LeftoverItem> orphans;
    std::vector<std::filesystem::path> unreadable;
    const ErrorHandler collect = [&](const std::filesystem::path& url, const PlatformError&) {
        unreadable.push_back(url);
    };
    // Each candidate's name, prepared in the same storage.
    PreparedName prepared("");
    for (const SearchRoot& root : roots) {
        auto children = FileManager::contentsOfDirectory(root.url);
        if (!children) {
            if (!children.error().isMissingItem())
                unreadable.push_back(root.url);
            continue;
        }
        for (std::filesystem::path& child : *children) {
            if (options.stop.stop_requested())
                return tl::unexpected(Stopped{});
            if (options.progress)
                options.progress(1);
            const std::string_view name = FilePath::childName(child);
            // A stem has at least three pieces between full stops; most names
            // in a Library folder have fewer full stops than that.
            if (std::count(name.begin(), name.end(), '.') < 2)
                continue;
            prepared.assign(name);
            const std::string_view lowered = prepared.lowered();
            const auto stemSize = Matcher::bundleIDStemLength(lowered);
            if (!stemSize)
                continue;
            const std::string_view stem = lowered.substr(0, *stemSize);
            if (isApples(stem) || claims.containedIn(stem) || LeftoverCatalog::isOwnFolder(child))
                continue;
            const std::string_view unwrapped = Matcher::unwrappedContainerName(stem);
            if (isApples(unwrapped) || claims.matchesOutsideStem(prepared, stem.size()))
                continue;
            if (root.kind == LeftoverKind::launchAgents && programExists(child))
                continue;
            const bool isShared = claims.vendorInstalled(unwrapped) || isFrameworkService(stem);
            // A stopped measurement leaves no size; the scan then answers
            // nothing but `Stopped` anyway.
            std::optional<std::int64_t> size;
            if (computeSizes)
                size = FileSize::allocatedSize(child, collect, options).value_or(std::nullopt);
            // Moved, not copied: a path copy rebuilds its list of components.
            orphans.push_back({std::move(child), root.kind,
                               isShared ? Confidence::low : Confidence::medium, size,
                               std::nullopt});
        }
    }
    // The last measurement may have been the one stopped.
    if (options.stop.stop_requested())
        return tl::unexpected(Stopped{});
    // Without sizes every item counts as 0 and the stable sort keeps
    // discovery order: nothing to do.
    if (computeSizes) {
        std::stable_sort(orphans.begin(), orphans.end(), [](const auto& a, const auto& b) {
            return a.sizeBytes.value_or(0) > b.sizeBytes.value_or(0);
        });
    }
    return Findings<LeftoverItem>{std::move(orphans),
                                  PathOrder::sortedUnique(std::move(unreadable))};
}

} // namespace dustwick
