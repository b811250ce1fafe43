// SPDX-License-Identifier: MIT
#pragma once

#include "Model/Confidence.h"
#include "Model/ExtendedRule.h"
#include "Model/LaunchAgentInfo.h"
#include "Model/LeftoverKind.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace dustwick {

// One file or folder proposed for removal with an application, or found as
// an orphan.
struct LeftoverItem {
    std::filesystem::path url;
    LeftoverKind kind = LeftoverKind::applicationSupport; // of the root it was found in
    Confidence confidence = Confidence::low;
    std::optional<std::int64_t> sizeBytes;      // allocated bytes; absent when not measured
    std::optional<LaunchAgentInfo> launchAgent; // only for launch agents with a label
    // The extended rule that added the item; absent for what the leftover
    // scan's own rules found and for every orphan.
    std::optional<ExtendedRule> rule = std::nullopt;

    // The identity of the item in lists and selections.
    const std::filesystem::path& id() const { return url; }

    friend bool operator==(const LeftoverItem&, const LeftoverItem&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::LeftoverItem> {
    std::size_t operator()(const dustwick::LeftoverItem& item) const noexcept;
};
