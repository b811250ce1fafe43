// SPDX-License-Identifier: MIT
#include "Scan/AppFootprint.h"

#include "Platform/PathOrder.h"
#include "Scan/BundleMeasurement.h"
#include "Scan/ExtendedScan.h"
#include "Scan/FileSize.h"
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"
#include "Scan/ListingCache.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace dustwick {
namespace {

// The bundle's size for a footprint: `earlier`'s while it stands for the
// bundle, its unreadable locations added to `unreadable`; else measured now.
tl::expected<std::optional<std::int64_t>, Stopped>
footprintBundleSize(const InstalledApp& app, const BundleMeasurement* earlier,
                    std::vector<std::filesystem::path>& unreadable, const ErrorHandler& collect,
                    const ScanOptions& options) {
    if (earlier && earlier->isCurrent(app)) {
        unreadable.insert(unreadable.end(), earlier->unreadableURLs.begin(),
                          earlier->unreadableURLs.end());
        return earlier->size;
    }
    return AppFootprint::measureBundle(app, collect, options);
}

} // namespace

AppFootprint::AppFootprint(std::optional<std::int64_t> bundleSize, std::vector<LeftoverItem> items,
                           std::vector<std::filesystem::path> unreadableURLs, bool isBundleOnly)
    : m_bundleSize(bundleSize), m_items(std::move(items)),
      m_unreadableURLs(PathOrder::sortedUnique(std::move(unreadableURLs))),
      m_isBundleOnly(isBundleOnly) {}

tl::expected<AppFootprint, Stopped> AppFootprint::scan(const InstalledApp& app,
                                                       const std::vector<AppIdentity>& installed,
                                                       const LeftoverScanner& scanner,
                                                       const ScanOptions& options,
                                                       const BundleMeasurement* earlier) {
    std::vector<std::filesystem::path> unreadable;
    const ErrorHandler collect = [&](const std::filesystem::path& url, const PlatformError&) {
        unreadable.push_back(url);
    };
    auto items = scanner.scan(app.identity(), installed, true, collect, options);
    if (!items)
        return tl::unexpected(items.error());
    const auto size = footprintBundleSize(app, earlier, unreadable, collect, options);
    if (!size)
        return tl::unexpected(size.error());
    return AppFootprint(*size, std::move(*items), std::move(unreadable), false);
}

tl::expected<AppFootprint, Stopped> AppFootprint::scan(const InstalledApp& app,
                                                       const Installation& installation,
                                                       const LeftoverScanner& scanner,
                                                       const ScanOptions& options,
                                                       const BundleMeasurement* earlier) {
    // Both passes read the same roots: one listing each.
    ListingCache ownListings;
    ScanOptions shared = options;
    if (!shared.listings)
        shared.listings = &ownListings;

    std::vector<std::filesystem::path> unreadable;
    const ErrorHandler collect = [&](const std::filesystem::path& url, const PlatformError&) {
        unreadable.push_back(url);
    };
    auto items = scanner.scan(app.identity(), installation.appIdentities(), true, collect, shared);
    if (!items)
        return tl::unexpected(items.error());
    auto added =
        ExtendedScan::addedItems(app, installation, scanner, *items, true, collect, shared);
    if (!added)
        return tl::unexpected(added.error());
    items->insert(items->end(), std::make_move_iterator(added->begin()),
                  std::make_move_iterator(added->end()));
    const auto size = footprintBundleSize(app, earlier, unreadable, collect, options);
    if (!size)
        return tl::unexpected(size.error());
    return AppFootprint(*size, LeftoverScanner::sorted(std::move(*items)), std::move(unreadable),
                        false);
}

tl::expected<std::optional<std::int64_t>, Stopped>
AppFootprint::measureBundle(const InstalledApp& app, const ErrorHandler& onError,
                            const ScanOptions& options) {
    std::error_code error;
    std::filesystem::path measured = app.bundleURL;
    if (std::filesystem::is_symlink(app.bundleURL, error)) {
        auto target = std::filesystem::canonical(app.bundleURL, error);
        if (!error)
            measured = std::move(target);
    }
    return FileSize::allocatedSize(measured, onError, options);
}

std::int64_t AppFootprint::totalSize() const {
    std::int64_t total = m_bundleSize.value_or(0);
    for (const LeftoverItem& item : m_items)
        total += item.sizeBytes.value_or(0);
    return total;
}

bool AppFootprint::isIncomplete() const {
    return !m_bundleSize || !m_unreadableURLs.empty() ||
           std::any_of(m_items.begin(), m_items.end(),
                       [](const LeftoverItem& item) { return !item.sizeBytes; });
}

std::string AppFootprint::formattedSize() const {
    const std::string total = FileSize::format(totalSize());
    if (m_isBundleOnly)
        return total + "\u2026"; // "…": the leftovers are still being scanned
    if (isIncomplete())
        return "\u2265 " + total; // "≥ ": a minimum
    return total;
}

} // namespace dustwick
