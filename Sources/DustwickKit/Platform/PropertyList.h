// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/PlatformError.h"
#include "Platform/PropertyValue.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <string_view>

// Reads property lists in any format (XML or binary). Malformed or truncated
// input is an error, never a crash.
namespace dustwick::PropertyList {

// Cocoa's code for data that is not a property list.
inline constexpr int propertyListReadCorruptError = 3840;

// The property list in `bytes`, whatever its format. Fails with Cocoa 3840
// when the bytes are not a complete, well-formed property list.
tl::expected<PropertyValue, PlatformError> parse(std::string_view bytes);

// The property list in the file at `path`: the file's reading error (Cocoa
// 260, 257, ...) or the parse error.
tl::expected<PropertyValue, PlatformError> read(const std::filesystem::path& path);

// `read`, requiring a dictionary at the top level (another top-level type is
// Cocoa 3840).
tl::expected<PropertyDictionary, PlatformError> readDictionary(const std::filesystem::path& path);

} // namespace dustwick::PropertyList
