// SPDX-License-Identifier: MIT
#include "Scan/Preselection.h"

#include "Inventory/SensitiveApps.h"

namespace dustwick::Preselection {

// Low confidence decides alone: such an item never starts selected, whatever its kind or the
// application.
bool startsSelected(const LeftoverItem& item, bool holdsChatHistory) {
    if (item.confidence == Confidence::low)
        return false;
    // Only when the application holds chat history does kind matter; then a sensitive data kind
    // stays unselected even at higher confidence.
    return !(holdsChatHistory && SensitiveApps::dataKinds().contains(item.kind));
}

std::vector<SelectableItem> selectableItems(const std::vector<LeftoverItem>& items,
                                            bool holdsChatHistory) {
    std::vector<SelectableItem> rows;
    rows.reserve(items.size());
    for (const LeftoverItem& item : items)
        rows.push_back({item, startsSelected(item, holdsChatHistory)});
    return rows;
}

} // namespace dustwick::Preselection
