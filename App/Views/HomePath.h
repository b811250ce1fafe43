// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <filesystem>

namespace dustwick::HomePath {

// `url` with the home folder written "~", as the command line shows it
// ("~/Library/Caches/x"); a path outside `home`, or any path when `home` is
// empty, as it is.
QString abbreviated(const std::filesystem::path& url, const std::filesystem::path& home);

} // namespace dustwick::HomePath
