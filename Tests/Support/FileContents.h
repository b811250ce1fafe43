// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dustwick::test {

// Writes `contents` to `path` byte for byte, replacing what was there and
// creating the missing parent folders. Throws std::runtime_error when the
// file cannot be written: a fixture that is not what the test declares must
// stop the test.
void writeFile(const std::filesystem::path& path, std::string_view contents);

// The bytes of the file at `path`. Throws std::runtime_error when it cannot
// be read, so that a missing file never compares equal to empty contents.
std::string readFile(const std::filesystem::path& path);

} // namespace dustwick::test
