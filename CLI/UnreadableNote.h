// SPDX-License-Identifier: MIT
#pragma once

#include "CLI/TextStyle.h"

#include <filesystem>
#include <ostream>
#include <vector>

// How the commands say which locations could not be read, so that "nothing
// found" is never mistaken for "no access".
namespace dustwick::cli::UnreadableNote {

// Each of `urls` on a line of its own, indented, abbreviated against `home`
// and shortened in the middle to fit 80 columns.
void printLocations(std::ostream& out, const TextStyle& style,
                    const std::vector<std::filesystem::path>& urls,
                    const std::filesystem::path& home);

// "Some locations couldn’t be read." in the caution tone, followed by
// `printLocations`; nothing at all when `urls` is empty.
void print(std::ostream& out, const TextStyle& style,
           const std::vector<std::filesystem::path>& urls, const std::filesystem::path& home);

} // namespace dustwick::cli::UnreadableNote
