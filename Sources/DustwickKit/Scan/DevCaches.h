// SPDX-License-Identifier: MIT
#pragma once

#include "Model/DevCacheLocation.h"
#include "Model/DevCacheStatus.h"
#include "Model/Findings.h"
#include "Platform/Stopped.h"
#include "Scan/ScanOptions.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <vector>

// The fixed catalogue of the caches developer tools keep in the home folder,
// all of which their tools download again or rebuild on demand, and the
// check of which of them exist. No state; any thread.
namespace dustwick::DevCaches {

// The thirteen catalogue entries in their fixed order (Xcode DerivedData,
// Simulator caches, Swift Package Manager, npm, pnpm, Yarn, pip, uv, Cargo,
// Go build, Homebrew, CocoaPods, Playwright), each `url` being `home` with
// the entry's relative path appended. Never touches the disk.
[[nodiscard]] std::vector<DevCacheLocation> catalog(const std::filesystem::path& home);

// The catalogue entries of `home` at whose path anything exists (links
// followed: a dangling link does not count), in catalogue order. With
// `computeSizes`, each carries `FileSize::allocatedSize` of its path, which
// is absent when the path cannot be measured; without, no size. The
// locations that could not be read: an entry whose existence cannot be told
// (no permission on the way), which is left out, and whatever the size
// measurement could not read.
//
// `options` sets the threads the measurements may use and the stop token,
// checked before each entry; progress counts the entries checked and the
// items measured. A call stopped before its end answers `Stopped`.
[[nodiscard]] tl::expected<Findings<DevCacheStatus>, Stopped>
present(const std::filesystem::path& home, bool computeSizes, const ScanOptions& options = {});

} // namespace dustwick::DevCaches
