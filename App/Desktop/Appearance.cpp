// SPDX-License-Identifier: MIT
#include "App/Desktop/Appearance.h"

namespace dustwick {

std::string_view name(Appearance appearance) {
    // Any value other than dark is named "light".
    return appearance == Appearance::dark ? "dark" : "light";
}

std::optional<Appearance> appearanceNamed(std::string_view text) {
    // Tries each appearance through name(), so the two functions accept the same names; the
    // comparison is case-sensitive, so "Dark" yields nothing.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        if (text == name(appearance))
            return appearance;
    }
    return std::nullopt;
}

} // namespace dustwick
