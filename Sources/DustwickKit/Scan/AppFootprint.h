// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/InstalledApp.h"
#include "Model/LeftoverItem.h"
#include "Platform/FileManager.h"
#include "Platform/Stopped.h"
#include "Scan/ScanOptions.h"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dustwick {

struct BundleMeasurement;
class Installation;
class LeftoverScanner;

// Everything uninstalling an application would move to the Trash: its
// bundle and its leftovers, with their sizes. An immutable value; neither
// compared nor hashed.
class AppFootprint {
public:
    // `unreadableURLs` are kept without duplicates (identical paths), sorted
    // by path: by code point after NFC, letter case significant, two
    // spellings of one path in byte order. The rest is taken as given.
    AppFootprint(std::optional<std::int64_t> bundleSize, std::vector<LeftoverItem> items,
                 std::vector<std::filesystem::path> unreadableURLs, bool isBundleOnly);

    // The complete footprint of `app` (not bundle-only): the leftovers
    // `scanner` finds for its identity among `installed`, with sizes, and the
    // size of its bundle; every location reported unreadable on the way is
    // collected (the errors themselves are dropped). Synchronous and slow.
    // `options` goes to the scan and the bundle's measurement in turn; a
    // footprint stopped before its end answers `Stopped`. The bundle is
    // measured only when `earlier` is not a measurement of it that is still
    // current (`BundleMeasurement::isCurrent`); otherwise its size and
    // unreadable locations are taken from there.
    [[nodiscard]] static tl::expected<AppFootprint, Stopped>
    scan(const InstalledApp& app, const std::vector<AppIdentity>& installed,
         const LeftoverScanner& scanner, const ScanOptions& options = {},
         const BundleMeasurement* earlier = nullptr);

    // The same footprint with the extended matching: the leftovers `scanner`
    // finds for `app` among the identities of `installation.apps()`, then
    // the items `ExtendedScan::addedItems` adds to them, all sorted as the
    // scanner sorts (confidence descending, then path). Each root is listed
    // once for both passes: through `options.listings` when set, else
    // through a cache of this call's own. The bundle is measured, or taken
    // from `earlier`, as above.
    [[nodiscard]] static tl::expected<AppFootprint, Stopped>
    scan(const InstalledApp& app, const Installation& installation, const LeftoverScanner& scanner,
         const ScanOptions& options = {}, const BundleMeasurement* earlier = nullptr);

    // The allocated size of `app`'s bundle, as its footprint counts it. A
    // bundle that is a symbolic link (an application linked into an
    // Applications folder from elsewhere) is measured where the link leads,
    // so that the application shows its true size rather than the link's; a
    // link that leads nowhere is measured as itself. Nothing inside the
    // bundle is followed.
    [[nodiscard]] static tl::expected<std::optional<std::int64_t>, Stopped>
    measureBundle(const InstalledApp& app, const ErrorHandler& onError = {},
                  const ScanOptions& options = {});

    // The bundle's allocated size; nothing when it could not be measured.
    [[nodiscard]] const std::optional<std::int64_t>& bundleSize() const { return m_bundleSize; }
    // The leftovers, in the order the scanner gave them.
    [[nodiscard]] const std::vector<LeftoverItem>& items() const { return m_items; }
    // Every location that could not be read or measured completely.
    [[nodiscard]] const std::vector<std::filesystem::path>& unreadableURLs() const {
        return m_unreadableURLs;
    }
    // A provisional footprint: the bundle alone, before the leftovers were
    // scanned.
    [[nodiscard]] bool isBundleOnly() const { return m_isBundleOnly; }

    // The bundle size (0 when absent) plus the size of every item that has
    // one, whatever its confidence.
    [[nodiscard]] std::int64_t totalSize() const;

    // Whether the total may be too small: the bundle size or an item's size
    // is absent, or a location was unreadable.
    [[nodiscard]] bool isIncomplete() const;

    // The total as text: followed by "…" for a bundle-only footprint (the
    // leftovers are still being scanned), else after "≥ " when incomplete
    // (a minimum), else alone.
    [[nodiscard]] std::string formattedSize() const;

private:
    std::optional<std::int64_t> m_bundleSize;
    std::vector<LeftoverItem> m_items;
    std::vector<std::filesystem::path> m_unreadableURLs;
    bool m_isBundleOnly;
};

} // namespace dustwick
