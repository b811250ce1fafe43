// SPDX-License-Identifier: MIT
#pragma once

#include "Model/LeftoverItem.h"
#include "Model/SelectableItem.h"

#include <vector>

// Which leftovers of a scanned application start selected for removal: the
// one rule the application's checklist and the command line share. Pure.
namespace dustwick::Preselection {

// Whether `item` starts selected: its confidence is above `low`, and it is
// not chat data, that is, when the application `holdsChatHistory`
// (`SensitiveApps`), its kind is not one of `SensitiveApps::dataKinds()`.
[[nodiscard]] bool startsSelected(const LeftoverItem& item, bool holdsChatHistory);

// `items` as checklist rows, in order, each marked by `startsSelected`.
[[nodiscard]] std::vector<SelectableItem> selectableItems(const std::vector<LeftoverItem>& items,
                                                          bool holdsChatHistory);

} // namespace dustwick::Preselection
