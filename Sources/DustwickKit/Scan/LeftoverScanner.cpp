// SPDX-License-Identifier: MIT
#include "Scan/LeftoverScanner.h"

#include "Platform/FilePath.h"
#include "Platform/Unicode.h"
#include "Scan/FileSize.h"
#include "Scan/LeftoverCatalog.h"
#include "Scan/ListingCache.h"
#include "Scan/Matcher.h"
#include "Scan/PreparedIdentity.h"
#include "Scan/PreparedName.h"
#include "Scan/TextSet.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace dustwick {
namespace {

// The other installed applications, in the forms the rules compare, so that
// asking about an entry costs a few hash lookups rather than a pass over
// every rival. Built once per scan, when the first entry needs it.
class Rivals {
public:
    Rivals(const PreparedIdentity& target, const std::vector<AppIdentity>& installed) {
        for (const AppIdentity& rival : installed) {
            std::string identifier = Unicode::lowercasedNFC(rival.bundleID);
            if (identifier == target.loweredBundleID())
                continue; // the target itself, however it is spelled
            for (const std::string& name : rival.allNames())
                m_names.insert(Matcher::normalize(name));
            // A rival claims by identifier only when its identifier is the
            // more specific one.
            if (Unicode::graphemeCount(identifier) > target.bundleIDLength())
                m_longerIdentifiers.insert(std::move(identifier));
        }
    }

    // Whether a rival with a longer identifier than the target's is keyed by
    // the entry: the lower-cased name is that identifier, or it and a full
    // stop and more. Only the name itself and its beginnings up to a full
    // stop can be such an identifier.
    bool claimsByIdentifier(std::string_view loweredName) const {
        if (m_longerIdentifiers.empty())
            return false;
        const auto claims = [&](std::string_view identifier) {
            return m_longerIdentifiers.find(identifier) != m_longerIdentifiers.end() &&
                   Matcher::isKeyedBy(loweredName, identifier);
        };
        if (claims(loweredName))
            return true;
        for (std::size_t dot = loweredName.find('.'); dot != std::string_view::npos;
             dot = loweredName.find('.', dot + 1)) {
            if (claims(loweredName.substr(0, dot)))
                return true;
        }
        return false;
    }

    // Whether the normalised name is that of one of a rival's names (empty
    // ones included).
    bool sharesName(std::string_view normalizedName) const {
        return m_names.find(normalizedName) != m_names.end();
    }

    // Whether a rival's non-empty name is, normalised, the child's name or
    // the vendor folder's name followed by the child's.
    bool claimsByName(std::string_view vendorNormalized, std::string_view childNormalized) const {
        const std::string combined = Unicode::joinedNFC(vendorNormalized, childNormalized);
        return (!combined.empty() && sharesName(combined)) ||
               (!childNormalized.empty() && sharesName(childNormalized));
    }

private:
    TextSet m_longerIdentifiers;
    TextSet m_names;
};

// Whether a folder that is missing is reported: a root may be missing,
// silently; a vendor folder was there a moment ago, so any failure counts.
enum class Missing { skipped, reported };

void report(const std::filesystem::path& folder, const PlatformError& error, Missing missing,
            const ErrorHandler& onError) {
    if ((missing == Missing::reported || !error.isMissingItem()) && onError)
        onError(folder, error);
}

// Calls `visit(url, isDirectory, name)` for each child of `folder`, in
// listing order, until it answers false; answers false then. Through the
// cache when the caller gave one, whose entries hold their prepared names;
// else listed now, each name prepared in `name`'s storage in turn, so that
// weighing an entry allocates nothing. A folder that cannot be listed is
// reported as `missing` says and has no children.
template <typename Visit>
bool forEachChild(const std::filesystem::path& folder, Missing missing, const ScanOptions& options,
                  const ErrorHandler& onError, PreparedName& name, Visit&& visit) {
    if (options.listings) {
        const ListingCache::Listing& listing = options.listings->listing(folder);
        if (!listing) {
            report(folder, listing.error(), missing, onError);
            return true;
        }
        for (const ListingCache::Entry& entry : *listing) {
            if (!visit(entry.url, entry.isDirectory, entry.name))
                return false;
        }
        return true;
    }
    auto listing = FileManager::contentsOfDirectoryWithFolderProperty(folder);
    if (!listing) {
        report(folder, listing.error(), missing, onError);
        return true;
    }
    for (DirectoryEntry& entry : *listing) {
        name.assign(FilePath::childName(entry.url));
        if (!visit(entry.url, entry.isDirectory, name))
            return false;
    }
    return true;
}

} // namespace

LeftoverScanner::LeftoverScanner(std::vector<SearchRoot> roots, std::filesystem::path launchctlTool)
    : m_roots(std::move(roots)), m_launchctlTool(std::move(launchctlTool)) {}

LeftoverScanner LeftoverScanner::forCurrentUser(const Locations& locations) {
    std::vector<SearchRoot> roots = LeftoverCatalog::userRoots(locations.home);
    const std::vector<SearchRoot> system = LeftoverCatalog::systemRoots(locations);
    roots.insert(roots.end(), system.begin(), system.end());
    return LeftoverScanner(std::move(roots), locations.launchctl);
}

const std::unordered_set<LeftoverKind>& LeftoverScanner::vendorNestedKinds() {
    static const std::unordered_set<LeftoverKind> kinds{LeftoverKind::applicationSupport,
                                                        LeftoverKind::caches, LeftoverKind::logs};
    return kinds;
}

// Paths compare as the platform's strings do, by code point after NFC, so
// that a name written decomposed sorts where its composed spelling does
// rather than by its bytes. Each path is composed once.
std::vector<LeftoverItem> LeftoverScanner::sorted(std::vector<LeftoverItem> items) {
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const LeftoverItem& item : items)
        keys.push_back(Unicode::nfc(item.url.native()));
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (items[a].confidence != items[b].confidence)
            return items[a].confidence > items[b].confidence;
        return keys[a] < keys[b];
    });
    std::vector<LeftoverItem> ordered;
    ordered.reserve(items.size());
    for (std::size_t index : order)
        ordered.push_back(std::move(items[index]));
    return ordered;
}

tl::expected<std::vector<LeftoverItem>, Stopped>
LeftoverScanner::scan(const AppIdentity& target, const std::vector<AppIdentity>& installed,
                      bool computeSizes, const ErrorHandler& onError,
                      const ScanOptions& options) const {
    // Everything about the target and its rivals is lower-cased and
    // normalised once here; each entry is then prepared once and compared.
    const PreparedIdentity identity(target);
    std::optional<Rivals> preparedRivals;
    const auto rivals = [&]() -> const Rivals& {
        if (!preparedRivals)
            preparedRivals.emplace(identity, installed);
        return *preparedRivals;
    };

    std::vector<LeftoverItem> items;
    const auto add = [&](std::filesystem::path url, LeftoverKind kind, Confidence confidence) {
        if (LeftoverCatalog::isOwnFolder(url))
            return;
        LeftoverItem item{std::move(url), kind, confidence, std::nullopt, std::nullopt};
        // A stopped measurement leaves no size; the scan then answers
        // nothing but `Stopped` anyway.
        if (computeSizes)
            item.sizeBytes =
                FileSize::allocatedSize(item.url, onError, options).value_or(std::nullopt);
        // Launch daemons are not asked about: launchctl is asked only about
        // the user's GUI domain, where no daemon runs.
        if (kind == LeftoverKind::launchAgents)
            item.launchAgent = LaunchAgents::info(item.url, m_launchctlTool);
        items.push_back(std::move(item));
    };
    // Before each entry: whether to stop, else one more entry for progress.
    const auto stopping = [&] {
        if (options.stop.stop_requested())
            return true;
        if (options.progress)
            options.progress(1);
        return false;
    };

    PreparedName rootName("");
    PreparedName childName("");
    for (const SearchRoot& root : m_roots) {
        // The children of the vendor's folder called `vendor`.
        const auto weighProduct = [&](const PreparedName& vendor) {
            return [&](const std::filesystem::path& url, std::optional<bool>,
                       const PreparedName& name) {
                if (stopping())
                    return false;
                const auto confidence = Matcher::matchVendorChild(vendor, name, identity);
                if (confidence && !rivals().claimsByIdentifier(name.lowered()) &&
                    !rivals().claimsByName(vendor.normalized(), name.normalized()))
                    add(url, root.kind, *confidence);
                return true;
            };
        };
        const auto weigh = [&](const std::filesystem::path& url, std::optional<bool> isDirectory,
                               const PreparedName& name) {
            if (stopping())
                return false;
            if (root.kind == LeftoverKind::groupContainers) {
                const auto confidence = Matcher::matchGroupContainer(name, identity);
                if (confidence && !rivals().claimsByIdentifier(name.lowered()))
                    add(url, root.kind, *confidence);
                return true;
            }

            if (const auto confidence = Matcher::match(name, identity)) {
                // Another application with the same name could own it just
                // as well.
                if (Matcher::nameMatches(name, identity) && rivals().sharesName(name.normalized()))
                    return true;
                if (!rivals().claimsByIdentifier(name.lowered()))
                    add(url, root.kind, *confidence);
                return true;
            }

            // Perhaps the vendor's folder, holding one entry per product.
            // The token is lower-cased but not normalised, so a token with a
            // hyphen never equals a normalised name.
            if (!vendorNestedKinds().contains(root.kind))
                return true;
            const auto& vendor = identity.vendorToken();
            if (!vendor || *vendor != name.normalized() || isDirectory != true)
                return true;
            return forEachChild(url, Missing::reported, options, onError, childName,
                                weighProduct(name));
        };
        if (!forEachChild(root.url, Missing::skipped, options, onError, rootName, weigh))
            return tl::unexpected(Stopped{});
    }
    // The last measurement may have been the one stopped.
    if (options.stop.stop_requested())
        return tl::unexpected(Stopped{});

    return sorted(std::move(items));
}

} // namespace dustwick
