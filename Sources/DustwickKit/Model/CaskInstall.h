// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dustwick {

// One installed Homebrew cask that provides at least one application.
struct CaskInstall {
    std::string token;                 // the name of its folder in the Caskroom
    std::vector<std::string> appNames; // bundle file names ("Foo.app"), sorted, no duplicates

    friend bool operator==(const CaskInstall&, const CaskInstall&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::CaskInstall> {
    std::size_t operator()(const dustwick::CaskInstall& cask) const noexcept;
};
