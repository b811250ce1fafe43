// SPDX-License-Identifier: MIT
#include "CLI/PathDisplay.h"

#include "Platform/FilePath.h"
#include "Platform/Unicode.h"

#include <string_view>

namespace dustwick::cli::PathDisplay {

// The base form that every other function here compares and prints; the trimming itself is done by
// FilePath.
std::string plain(const std::filesystem::path& path) {
    return FilePath::withoutTrailingSlashes(path);
}

std::string abbreviated(const std::filesystem::path& path, const std::filesystem::path& home) {
    std::string text = plain(path);
    const std::string homeText = plain(home);
    // A home that is empty, the root or not absolute leaves the text as it is, because with "/"
    // every absolute path would be abbreviated.
    if (homeText.empty() || homeText == "/" || !homeText.starts_with('/'))
        return text;
    if (text == homeText)
        return "~";
    // The prefix must end at a slash: home "/Users/ann" turns "/Users/ann/Library" into
    // "~/Library" but leaves "/Users/ann2" alone. The index is in range because text starts with
    // homeText and is not equal to it, so it is longer.
    if (text.starts_with(homeText) && text[homeText.size()] == '/') {
        std::string abbreviated = "~";
        abbreviated += std::string_view(text).substr(homeText.size());
        return abbreviated;
    }
    return text;
}

std::vector<std::string> distinguishable(const std::vector<std::filesystem::path>& paths,
                                         const std::filesystem::path& home) {
    std::vector<std::string> texts;
    texts.reserve(paths.size());
    for (const auto& path : paths)
        texts.push_back(plain(path));
    // Twins are looked for among the plain texts, one flag per path in the same order, before any
    // "~" is put in.
    const std::vector<bool> twins = Unicode::normalizationTwins(texts);
    std::vector<std::string> shown;
    shown.reserve(paths.size());
    for (std::size_t index = 0; index < paths.size(); ++index) {
        std::string text = abbreviated(paths[index], home);
        shown.push_back(twins[index] ? FilePath::escapedBytes(text) : std::move(text));
    }
    return shown;
}

} // namespace dustwick::cli::PathDisplay
