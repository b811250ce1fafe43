// SPDX-License-Identifier: MIT
#include "CLI/PathDisplay.h"

#include "Platform/FilePath.h"

#include <string_view>

namespace dustwick::cli::PathDisplay {

std::string plain(const std::filesystem::path& path) {
    return FilePath::withoutTrailingSlashes(path);
}

std::string abbreviated(const std::filesystem::path& path, const std::filesystem::path& home) {
    std::string text = plain(path);
    const std::string homeText = plain(home);
    if (homeText.empty() || homeText == "/" || !homeText.starts_with('/'))
        return text;
    if (text == homeText)
        return "~";
    if (text.starts_with(homeText) && text[homeText.size()] == '/') {
        std::string abbreviated = "~";
        abbreviated += std::string_view(text).substr(homeText.size());
        return abbreviated;
    }
    return text;
}

} // namespace dustwick::cli::PathDisplay
