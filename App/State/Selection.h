// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace dustwick {

// An application chosen in the sidebar, by its bundle identifier.
struct BundleID {
    std::string value;

    friend bool operator==(const BundleID&, const BundleID&) = default;
};

// The sidebar's screens, which list what no single application owns.
enum class Screen { orphans, devCaches, startup };

// What the sidebar has selected: nothing, an application or a screen. A
// variant rather than one string, so that every reader dispatches once with
// `std::visit` and none compares against the screens' names.
using Selection = std::variant<std::monostate, BundleID, Screen>;

namespace SelectionText {

// The selection an identifier of the sidebar's rows stands for: a screen's
// name (SidebarScreens), otherwise an application's bundle identifier; none
// for nothing selected.
Selection parse(const std::optional<std::string>& identifier);

// The identifier of the sidebar's row showing `selection`; none for nothing.
std::optional<std::string> identifier(const Selection& selection);

} // namespace SelectionText

// The bundle identifier of a selected application; none for a screen or
// nothing.
inline const std::string* selectedBundleID(const Selection& selection) {
    const auto* app = std::get_if<BundleID>(&selection);
    return app ? &app->value : nullptr;
}

// Whether `selection` is the screen `screen`.
inline bool isScreen(const Selection& selection, Screen screen) {
    const auto* shown = std::get_if<Screen>(&selection);
    return shown && *shown == screen;
}

} // namespace dustwick
