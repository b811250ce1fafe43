// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace dustwick {

// The two looks of the window.
enum class Appearance {
    light,
    dark,
};

// "light" or "dark", as the command line and the desktop's settings name them.
std::string_view name(Appearance appearance);

// The appearance named `text` exactly ("light" or "dark"); nothing otherwise.
std::optional<Appearance> appearanceNamed(std::string_view text);

} // namespace dustwick
