// SPDX-License-Identifier: MIT
#pragma once

#include "Scan/ScanResult.h"

#include <tl/expected.hpp>

#include <optional>
#include <string>
#include <vector>

namespace dustwick::cli {

// What a removal takes of an application's scan, as `remove` is told on its
// command line. Unset, it takes what the window starts with: the bundle and
// the preselected leftovers.
struct RemovalSelection {
    bool all = false;                // --all: the bundle and every leftover
    bool keepApp = false;            // --keep-app: the bundle stays
    std::vector<std::string> except; // --except PATH: leftovers left out
    std::vector<std::string> only;   // --only PATH: just these leftovers, and the bundle

    // The one-line usage error of options that contradict each other: `only`
    // together with `all` or `except`. Nothing when they fit.
    [[nodiscard]] std::optional<std::string> conflict() const;

    // `scan` with its marks set by the options: `all` selects everything;
    // `only` unselects every leftover but its own and selects the bundle;
    // `except` unselects its leftovers; `keepApp` unselects the bundle last.
    // A PATH is resolved as `ArgumentPath::resolved` does it (against the
    // working folder; "..", after a link too, climbs from where the path
    // really is; a link at its end is the link) and must name the same item
    // as a leftover of `scan` (any, selected or not): the same name, in the
    // same bytes, in the same real folder (`ArgumentPath::itemKey`); every
    // entry at that item takes the mark. Fails with a one-line message
    // naming the first PATH that is empty or names no leftover, the bundle
    // included: a mistyped path must never widen a removal. Expects no
    // `conflict`. Reads the disk: the folders on the paths.
    [[nodiscard]] tl::expected<ScanResult, std::string> applied(ScanResult scan) const;
};

} // namespace dustwick::cli
