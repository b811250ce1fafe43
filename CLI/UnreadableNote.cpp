// SPDX-License-Identifier: MIT
#include "CLI/UnreadableNote.h"

#include "CLI/DisplayText.h"
#include "CLI/PathDisplay.h"

namespace dustwick::cli::UnreadableNote {

void printLocations(std::ostream& out, const TextStyle& style,
                    const std::vector<std::filesystem::path>& urls,
                    const std::filesystem::path& home) {
    for (const auto& url : urls) {
        // Made printable after abbreviation, so the middle elision is measured on the text that is
        // shown.
        const auto shown = DisplayText::printable(PathDisplay::abbreviated(url, home));
        // The two-space indent plus at most 78 columns stays within 80.
        out << "  " << style.apply(Tone::secondary, DisplayText::elidedInMiddle(shown, 78)) << '\n';
    }
}

void print(std::ostream& out, const TextStyle& style,
           const std::vector<std::filesystem::path>& urls, const std::filesystem::path& home) {
    // Without locations neither the heading nor any line is printed.
    if (urls.empty())
        return;
    out << style.apply(Tone::caution, "Some locations couldn\u2019t be read.") << '\n';
    printLocations(out, style, urls, home);
}

} // namespace dustwick::cli::UnreadableNote
