// SPDX-License-Identifier: MIT
#include "Scan/LeftoverScanner.h"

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

// The listing of `folder`: through the cache when the caller gave one, else
// taken now into `fresh`.
const ListingCache::Listing& listing(const std::filesystem::path& folder,
                                     const ScanOptions& options, ListingCache::Listing& fresh) {
    if (options.listings)
        return options.listings->listing(folder);
    fresh = ListingCache::list(folder);
    return fresh;
}

// The children of a root: none, silently, when the root does not exist.
const std::vector<ListingCache::Entry>& rootEntries(const ListingCache::Listing& listing,
                                                    const std::filesystem::path& folder,
                                                    const ErrorHandler& onError) {
    static const std::vector<ListingCache::Entry> none;
    if (listing)
        return *listing;
    if (!listing.error().isMissingItem() && onError)
        onError(folder, listing.error());
    return none;
}

// The children of a vendor folder: it was there a moment ago, so any
// failure, even a missing folder, is reported.
const std::vector<ListingCache::Entry>& vendorEntries(const ListingCache::Listing& listing,
                                                      const std::filesystem::path& folder,
                                                      const ErrorHandler& onError) {
    static const std::vector<ListingCache::Entry> none;
    if (listing)
        return *listing;
    if (onError)
        onError(folder, listing.error());
    return none;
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

    for (const SearchRoot& root : m_roots) {
        ListingCache::Listing freshRoot;
        const auto& rootListing = listing(root.url, options, freshRoot);
        for (const ListingCache::Entry& entry : rootEntries(rootListing, root.url, onError)) {
            if (stopping())
                return tl::unexpected(Stopped{});
            const PreparedName& name = entry.name;

            if (root.kind == LeftoverKind::groupContainers) {
                const auto confidence = Matcher::matchGroupContainer(name, identity);
                if (confidence && !rivals().claimsByIdentifier(name.lowered()))
                    add(entry.url, root.kind, *confidence);
                continue;
            }

            if (const auto confidence = Matcher::match(name, identity)) {
                // Another application with the same name could own it just
                // as well.
                if (Matcher::nameMatches(name, identity) && rivals().sharesName(name.normalized()))
                    continue;
                if (rivals().claimsByIdentifier(name.lowered()))
                    continue;
                add(entry.url, root.kind, *confidence);
                continue;
            }

            // Perhaps the vendor's folder, holding one entry per product.
            // The token is lower-cased but not normalised, so a token with a
            // hyphen never equals a normalised name.
            if (!vendorNestedKinds().contains(root.kind))
                continue;
            const auto& vendor = identity.vendorToken();
            if (!vendor || *vendor != name.normalized() || entry.isDirectory != true)
                continue;
            ListingCache::Listing freshVendor;
            const auto& vendorListing = listing(entry.url, options, freshVendor);
            for (const ListingCache::Entry& child :
                 vendorEntries(vendorListing, entry.url, onError)) {
                if (stopping())
                    return tl::unexpected(Stopped{});
                const PreparedName& childName = child.name;
                const auto confidence = Matcher::matchVendorChild(name, childName, identity);
                if (!confidence || rivals().claimsByIdentifier(childName.lowered()) ||
                    rivals().claimsByName(name.normalized(), childName.normalized()))
                    continue;
                add(child.url, root.kind, *confidence);
            }
        }
    }
    // The last measurement may have been the one stopped.
    if (options.stop.stop_requested())
        return tl::unexpected(Stopped{});

    return sorted(std::move(items));
}

} // namespace dustwick
