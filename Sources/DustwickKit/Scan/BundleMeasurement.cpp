// SPDX-License-Identifier: MIT
#include "Scan/BundleMeasurement.h"

#include "Scan/AppFootprint.h"

#include <utility>

namespace dustwick {

tl::expected<BundleMeasurement, Stopped> BundleMeasurement::take(const InstalledApp& app,
                                                                 const ScanOptions& options) {
    BundleMeasurement measurement{app.bundleURL, std::nullopt, {}, ItemVersion::of(app.bundleURL)};
    // Each location that cannot be read is recorded, and the walk carries on; only a stop request
    // ends the measurement early.
    const ErrorHandler collect = [&](const std::filesystem::path& url, const PlatformError&) {
        measurement.unreadableURLs.push_back(url);
    };
    const auto size = AppFootprint::measureBundle(app, collect, options);
    if (!size)
        return tl::unexpected(size.error());
    measurement.size = *size;
    return measurement;
}

bool BundleMeasurement::isCurrent(const InstalledApp& app) const {
    // A measurement without a version is never current. The bundle's version is read afresh on
    // each call.
    return version && app.bundleURL == bundleURL && ItemVersion::of(app.bundleURL) == version;
}

} // namespace dustwick
