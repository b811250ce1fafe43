// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/PlatformError.h"
#include "Platform/PropertyValue.h"

#include <tl/expected.hpp>

#include <cstddef>
#include <filesystem>
#include <string_view>

// Reads property lists in any format (XML or binary). Malformed or truncated
// input is an error, never a crash.
namespace dustwick::PropertyList {

// Cocoa's code for data that is not a property list.
inline constexpr int propertyListReadCorruptError = 3840;

// The largest file `read` reads. Real property lists are a few kilobytes; a
// larger file (a sparse one costs nothing to make) is refused unread with
// Cocoa 263, so that no file in a bundle can make a reader take seconds and
// hundreds of megabytes.
inline constexpr std::size_t maximumFileSize = std::size_t{8} << 20;

// The property list in `bytes`, whatever its format. Fails with Cocoa 3840
// when the bytes are not a complete, well-formed property list.
[[nodiscard]] tl::expected<PropertyValue, PlatformError> parse(std::string_view bytes);

// The property list in the file at `path`: the file's reading error (Cocoa
// 260, 257, ..., 263 for a file over `maximumFileSize`) or the parse error.
[[nodiscard]] tl::expected<PropertyValue, PlatformError> read(const std::filesystem::path& path);

// `read`, requiring a dictionary at the top level (another top-level type is
// Cocoa 3840).
[[nodiscard]] tl::expected<PropertyDictionary, PlatformError>
readDictionary(const std::filesystem::path& path);

} // namespace dustwick::PropertyList
