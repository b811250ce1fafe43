// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace dustwick {

// One entry of the system's database of login items and background services,
// as its dump prints it.
struct BackgroundItem {
    std::string identifier;                      // never empty; exactly as printed
    std::string name;                            // never empty; the display name
    std::optional<std::string> developer;        // absent when the dump gives none
    std::string kind;                            // first word of the type; "item" when untyped
    bool isEnabled = false;                      // switched on in the database
    std::optional<std::filesystem::path> url;    // the program it launches, standardized
    std::optional<std::string> parentIdentifier; // the entry this one belongs to

    // The identity of the entry in lists.
    const std::string& id() const { return identifier; }

    friend bool operator==(const BackgroundItem&, const BackgroundItem&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::BackgroundItem> {
    std::size_t operator()(const dustwick::BackgroundItem& item) const noexcept;
};
