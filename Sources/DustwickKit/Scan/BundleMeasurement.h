// SPDX-License-Identifier: MIT
#pragma once

#include "Model/InstalledApp.h"
#include "Platform/ItemVersion.h"
#include "Platform/Stopped.h"
#include "Scan/ScanOptions.h"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace dustwick {

// One measurement of an application's bundle as its footprint counts it
// (`AppFootprint::measureBundle`), with the locations it could not read and
// the version of the bundle it measured, so that a footprint taken soon
// after can use it instead of measuring the bundle again. An immutable
// value.
struct BundleMeasurement {
    std::filesystem::path bundleURL;
    std::optional<std::int64_t> size;
    std::vector<std::filesystem::path> unreadableURLs;
    // Read before the measurement, so that a change during it shows too;
    // nothing when the bundle could not be read.
    std::optional<ItemVersion> version;

    // `app`'s bundle measured now; `Stopped` when `options` asks to stop
    // first.
    [[nodiscard]] static tl::expected<BundleMeasurement, Stopped>
    take(const InstalledApp& app, const ScanOptions& options = {});

    // Whether this measurement still stands for `app`'s bundle: the same
    // path, leading to the same item, not modified since. A change deep
    // inside the bundle that leaves its own folder untouched goes unseen:
    // the price of not walking it again.
    [[nodiscard]] bool isCurrent(const InstalledApp& app) const;
};

} // namespace dustwick
