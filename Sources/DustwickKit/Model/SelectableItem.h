// SPDX-License-Identifier: MIT
#pragma once

#include "Model/LeftoverItem.h"

#include <filesystem>
#include <functional>

namespace dustwick {

// A leftover with its check mark in a checklist.
struct SelectableItem {
    LeftoverItem item;
    bool isSelected = false;

    // The identity of the row: the leftover's URL.
    const std::filesystem::path& id() const { return item.url; }

    friend bool operator==(const SelectableItem&, const SelectableItem&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::SelectableItem> {
    std::size_t operator()(const dustwick::SelectableItem& item) const noexcept;
};
