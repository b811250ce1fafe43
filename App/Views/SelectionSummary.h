// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QLabel;
class QWidget;

// The texts that count what a screen's checklist has ticked: the footer's
// summary and the size in its confirmation.
namespace dustwick::SelectionSummary {

// What is ticked in a list: how many entries, and their sizes summed.
struct Total {
    std::int64_t count = 0;
    std::int64_t bytes = 0;
};

// The total of the ticked entries (`isSelected`) of `entries`, none when
// there is no list; `size` gives an entry's size, and an entry without one
// adds nothing.
template <class Entries, class Size>
Total total(const std::optional<Entries>& entries, Size size) {
    Total sum;
    if (!entries)
        return sum;
    for (const auto& entry : *entries) {
        if (!entry.isSelected)
            continue;
        ++sum.count;
        sum.bytes += size(entry).value_or(0);
    }
    return sum;
}

// The formatted byte count (FileSize::format), after "≥ " when it is a
// minimum (some sizes could not be measured).
QString sizeText(std::int64_t bytes, bool isMinimum = false);

// "3 selected · 12.4 MB": the count in plain decimal digits, then the size
// text.
QString text(std::int64_t count, std::int64_t bytes, bool isMinimum = false);

// The footer's label for `text`, empty until set, in the secondary colour.
QLabel* label(QWidget* parent);

} // namespace dustwick::SelectionSummary
