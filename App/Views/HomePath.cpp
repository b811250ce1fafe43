// SPDX-License-Identifier: MIT
#include "App/Views/HomePath.h"

#include "App/Desktop/QtPath.h"

namespace dustwick::HomePath {

QString abbreviated(const std::filesystem::path& url, const std::filesystem::path& home) {
    const std::filesystem::path relative = url.lexically_relative(home);
    // With home /Users/a, /Users/a/Library gives "Library", home itself gives "." and /tmp gives
    // "../../tmp"; an empty result means no relative form exists.
    if (home.empty() || relative.empty() || *relative.begin() == "..")
        return QtPath::text(url);
    return relative == "." ? QStringLiteral("~") : QStringLiteral("~/") + QtPath::text(relative);
}

} // namespace dustwick::HomePath
