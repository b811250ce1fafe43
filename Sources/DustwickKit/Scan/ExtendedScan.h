// SPDX-License-Identifier: MIT
#pragma once

#include "Model/InstalledApp.h"
#include "Model/LeftoverItem.h"
#include "Platform/FileManager.h"
#include "Platform/Stopped.h"
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"
#include "Scan/ScanOptions.h"

#include <tl/expected.hpp>

#include <vector>

// The extended matching: after the leftover scan, the further leftovers of
// the same application that its identifier and name rules miss, found with
// evidence those rules do not use: the inside of the bundle (nested helpers,
// extensions, services and launch jobs), the property lists of launch jobs,
// team identifiers, namespaces and component names, and one more look into
// the folders of Application Support, Caches and Logs. It only adds: every
// item it answers lies at a path the leftover scan left out, carries the
// rule that added it, and has passed the rival guard, so that nothing
// another installed identity may own is proposed.
namespace dustwick::ExtendedScan {

// The items the extended rules add for `target` to `specified`, the answer
// of `scanner.scan` for it (with the same roots and launchctl tool). Each
// carries its `rule`, the root's kind, its size when `computeSizes` (absent
// when it cannot be measured) and, in a root of kind `launchAgents`, the
// job's launch-agent information. In no particular order; the caller sorts.
//
// `installation` gives the listed applications and the rivals; the target
// counts as listed even when it is not among them (a dropped bundle). The
// roots are listed through `options.listings` when set, so that a scan that
// shares the cache with the leftover scan lists nothing twice. Folders that
// cannot be read are passed over silently (the leftover scan already
// reported its roots); only the size measurement reports to `onError`.
// `options.stop` is checked before each entry: a stopped pass answers
// `Stopped`.
[[nodiscard]] tl::expected<std::vector<LeftoverItem>, Stopped>
addedItems(const InstalledApp& target, const Installation& installation,
           const LeftoverScanner& scanner, const std::vector<LeftoverItem>& specified,
           bool computeSizes, const ErrorHandler& onError = {}, const ScanOptions& options = {});

} // namespace dustwick::ExtendedScan
