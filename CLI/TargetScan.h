// SPDX-License-Identifier: MIT
#pragma once

#include "CLI/MatchingRules.h"
#include "CLI/ProgressIndicator.h"
#include "Platform/Locations.h"
#include "Scan/ScanResult.h"

#include <tl/expected.hpp>

#include <string>

// The scan of the application a command's TARGET names, as the window's
// detail view makes it, shared by the commands that work on one application
// so that what `remove` moves is what `scan` shows.
namespace dustwick::cli::TargetScan {

// Finds the application `target` names: a bundle identifier of the
// application list (exactly), else the path of an application bundle
// anywhere (relative to the working folder; added to the installed
// identities when not listed); a path must end in ".app". A target written as a path ("." or "..",
// or starting with "/", "./" or "../") is only ever a path. A path is resolved once
// (`ArgumentPath::resolved`) and the result's bundle URL is the item found there, so the scan and a
// removal work on that one item. Scans its footprint with the leftover scanner of `locations` and,
// with the extended `rules`, the extended matching over the installation of the listed applications
// (gathered here, once per command), and answers the result with the preselection and the Homebrew
// cask. Fails with a one-line message when `target` names no application. `progress` is labelled
// with the scan once the application is found. The result's `isAppRunning` is false: the commands
// that care ask for the running applications themselves.
[[nodiscard]] tl::expected<ScanResult, std::string> scan(const std::string& target,
                                                         const Locations& locations,
                                                         MatchingRules rules,
                                                         ProgressIndicator& progress);

} // namespace dustwick::cli::TargetScan
