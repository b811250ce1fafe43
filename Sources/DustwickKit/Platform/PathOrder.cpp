// SPDX-License-Identifier: MIT
#include "Platform/PathOrder.h"

#include "Platform/Unicode.h"

#include <algorithm>
#include <string>
#include <utility>

namespace dustwick::PathOrder {

std::vector<std::filesystem::path> sortedUnique(std::vector<std::filesystem::path> urls) {
    // Each path is composed once. Sorting by the composed form and then by
    // the bytes also keeps identical paths together for the de-duplication.
    std::vector<std::pair<std::string, std::filesystem::path>> keyed;
    keyed.reserve(urls.size());
    for (std::filesystem::path& url : urls) {
        std::string key = Unicode::nfc(url.native());
        keyed.emplace_back(std::move(key), std::move(url));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.native() < b.second.native();
    });
    urls.clear();
    for (auto& [key, url] : keyed) {
        if (urls.empty() || urls.back().native() != url.native())
            urls.push_back(std::move(url));
    }
    return urls;
}

} // namespace dustwick::PathOrder
