// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {

// Finds, among a fixed list of paths, those whose full text contains a
// filter with letter case ignored, by the sidebar's rule
// (AppList::containsIgnoringCase: both lower-cased and composed, the match
// made of whole characters). The paths are folded once, when the filter is
// made, so that a keystroke costs one plain search through prepared text.
// An immutable value; any thread.
class PathFilter {
public:
    PathFilter() = default;
    // `paths` in UTF-8.
    explicit PathFilter(const std::vector<std::string_view>& paths);

    // The positions of the paths that contain `text` (UTF-8), ascending;
    // every position for an empty text.
    std::vector<std::size_t> matching(std::string_view text) const;

    std::size_t size() const { return m_folded.size(); }

private:
    std::vector<std::string> m_folded;
};

} // namespace dustwick
