// SPDX-License-Identifier: MIT
#include "App/Views/PathFilter.h"

#include "Platform/Unicode.h"

namespace dustwick {

PathFilter::PathFilter(const std::vector<std::string_view>& paths) {
    // One folded copy per path, in the same order, so positions map back to the caller's list.
    m_folded.reserve(paths.size());
    for (const std::string_view path : paths)
        m_folded.push_back(Unicode::lowercasedNFC(path));
}

std::vector<std::size_t> PathFilter::matching(std::string_view text) const {
    // The query is folded by the same rule as the paths, so both sides compare in one form.
    const std::string folded = Unicode::lowercasedNFC(text);
    std::vector<std::size_t> positions;
    // A linear scan, which keeps the returned positions ascending.
    for (std::size_t position = 0; position < m_folded.size(); ++position) {
        if (Unicode::contains(m_folded[position], folded))
            positions.push_back(position);
    }
    return positions;
}

} // namespace dustwick
