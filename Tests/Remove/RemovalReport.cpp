// SPDX-License-Identifier: MIT
#include "RemovalReport.h"

namespace dustwick::test {

std::string removalReport(const RemovalOutcome& outcome) {
    std::string text;
    for (const auto& url : outcome.movedURLs)
        text += "moved " + url.string() + "\n";
    for (const std::string& line : outcome.failureLines())
        text += "line " + line + "\n";
    // Whatever the removal left in scan.items is listed, selected or not, with the prefix chosen
    // by its mark.
    for (const SelectableItem& row : outcome.scan.items)
        text += (row.isSelected ? "kept selected " : "kept ") + row.id().string() + "\n";
    // Each flag prints as 0 or 1, since to_string takes the bool as an int, giving for example
    // "bundle moved 1, app management 0, helper 0".
    text += "bundle moved " + std::to_string(outcome.isBundleMoved) + ", app management " +
            std::to_string(outcome.needsAppManagement) + ", helper " +
            std::to_string(outcome.needsHelper) + "\n";
    return text;
}

} // namespace dustwick::test
