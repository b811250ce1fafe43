// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <vector>

// The order in which lists of locations are kept and shown. Stateless.
namespace dustwick::PathOrder {

// `urls` without duplicates (identical paths), sorted as the platform's
// strings compare: by code point after NFC, letter case significant. Two
// spellings of one path (composed and decomposed) are different locations;
// they follow each other in byte order.
[[nodiscard]] std::vector<std::filesystem::path>
sortedUnique(std::vector<std::filesystem::path> urls);

} // namespace dustwick::PathOrder
