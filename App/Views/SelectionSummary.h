// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

// The texts that count what a screen's checklist has ticked: the footer's
// summary and the size in its confirmation.
namespace dustwick::SelectionSummary {

// The formatted byte count (FileSize::format), after "≥ " when it is a
// minimum (some sizes could not be measured).
QString sizeText(std::int64_t bytes, bool isMinimum = false);

// "3 selected · 12.4 MB": the count in plain decimal digits, then the size
// text.
QString text(std::int64_t count, std::int64_t bytes, bool isMinimum = false);

} // namespace dustwick::SelectionSummary
