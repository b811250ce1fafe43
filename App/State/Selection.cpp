// SPDX-License-Identifier: MIT
#include "App/State/Selection.h"

#include "App/State/SidebarScreens.h"

#include <array>
#include <utility>

namespace dustwick::SelectionText {
namespace {

// One table serves both parse and identifier, so a screen's name cannot differ between the two
// directions.
constexpr std::array<std::pair<Screen, std::string_view>, 3> screenNames{{
    {Screen::orphans, SidebarScreens::orphans},
    {Screen::devCaches, SidebarScreens::devCaches},
    {Screen::startup, SidebarScreens::startup},
}};

} // namespace

// The screen names are tried first: an identifier equal to one of them is read as that screen,
// never as an application; any other string becomes a BundleID.
Selection parse(const std::optional<std::string>& identifier) {
    if (!identifier)
        return std::monostate{};
    for (const auto& [screen, name] : screenNames) {
        if (*identifier == name)
            return screen;
    }
    return BundleID{*identifier};
}

std::optional<std::string> identifier(const Selection& selection) {
    struct Naming {
        std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
        std::optional<std::string> operator()(const BundleID& app) const { return app.value; }
        std::optional<std::string> operator()(Screen screen) const {
            for (const auto& [shown, name] : screenNames) {
                if (shown == screen)
                    return std::string(name);
            }
            // Reached only for a Screen value missing from the table.
            return std::nullopt;
        }
    };
    return std::visit(Naming{}, selection);
}

} // namespace dustwick::SelectionText
