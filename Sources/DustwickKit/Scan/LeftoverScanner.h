// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/LeftoverItem.h"
#include "Model/LeftoverKind.h"
#include "Model/SearchRoot.h"
#include "Platform/FileManager.h"
#include "Platform/Locations.h"
#include "Platform/Stopped.h"
#include "Scan/LaunchAgents.h"
#include "Scan/ScanOptions.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <unordered_set>
#include <vector>

namespace dustwick {

// Finds the leftovers of one application: the entries of its search roots
// whose names the matcher ties to it, less what other installed applications
// claim, plus the products inside the vendor's folder. Lists each root one
// level deep (two inside a vendor folder), never recurses further, never
// changes anything.
//
// An immutable value. `scan` is synchronous and slow (it may measure every
// item and starts one launchctl process per launch agent found); it keeps no
// state, so one scanner may scan on several threads at once.
class LeftoverScanner {
public:
    // A scanner of `roots`, in that order. Launch agents it finds are looked
    // up with `launchctlTool` (tests and the demo pass a fake one).
    explicit LeftoverScanner(std::vector<SearchRoot> roots,
                             std::filesystem::path launchctlTool = LaunchAgents::launchctlPath);

    // The twenty roots of the user of `locations` (the fourteen in the home
    // folder's Library, then the six of the system's Library), asking
    // `locations.launchctl` about launch agents.
    [[nodiscard]] static LeftoverScanner forCurrentUser(const Locations& locations);

    // The kinds of root in which a vendor's folder is opened: Application
    // Support, Caches, Logs.
    [[nodiscard]] static const std::unordered_set<LeftoverKind>& vendorNestedKinds();

    [[nodiscard]] const std::vector<SearchRoot>& roots() const { return m_roots; }
    [[nodiscard]] const std::filesystem::path& launchctlTool() const { return m_launchctlTool; }

    // The leftovers of `target` among `installed` (every installed identity,
    // the target possibly among them; those with the target's identifier,
    // letter case ignored, are not rivals):
    // - in a root of kind `groupContainers`, the entries `matchGroupContainer`
    //   ties to the target (always `low`);
    // - elsewhere, the entries `match` ties to the target, unless the name
    //   matches the target's and a rival's names alike (ambiguous);
    // - in the `vendorNestedKinds`, inside the folder (not a link) whose
    //   normalised name is the target's vendor token, the children
    //   `matchVendorChild` ties to it, unless a rival's non-empty name is
    //   the child's or the vendor's and the child's together;
    // - nothing a rival with a longer identifier is keyed by.
    // Each item carries the root's kind, its size when `computeSizes` (absent
    // when it cannot be measured), and for a root of kind `launchAgents` the
    // job's label and loaded state when the file names a label. Sorted by
    // confidence, highest first, then by path (compared in NFC); nothing is
    // de-duplicated.
    //
    // A missing root is skipped silently. A root or vendor folder that
    // cannot be listed, and whatever the size measurement cannot read, goes
    // to `onError` (on the caller's thread) and is skipped. Never throws.
    //
    // `options` sets the threads the measurements may use and the stop
    // token, checked before each entry; progress counts the entries listed
    // and the items measured. A scan stopped before its end answers
    // `Stopped`. With `options.listings`, the roots and vendor folders are
    // listed through that cache (their failures reported on every scan, as
    // when listed anew).
    [[nodiscard]] tl::expected<std::vector<LeftoverItem>, Stopped>
    scan(const AppIdentity& target, const std::vector<AppIdentity>& installed, bool computeSizes,
         const ErrorHandler& onError = {}, const ScanOptions& options = {}) const;

    // `items` in the order of a scan's answer: highest confidence first, then
    // by path, compared by code point after NFC.
    [[nodiscard]] static std::vector<LeftoverItem> sorted(std::vector<LeftoverItem> items);

    friend bool operator==(const LeftoverScanner&, const LeftoverScanner&) = default;

private:
    std::vector<SearchRoot> m_roots;
    std::filesystem::path m_launchctlTool;
};

} // namespace dustwick
