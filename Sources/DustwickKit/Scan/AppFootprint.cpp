// SPDX-License-Identifier: MIT
#include "Scan/AppFootprint.h"

#include "Platform/Unicode.h"
#include "Scan/FileSize.h"
#include "Scan/LeftoverScanner.h"

#include <algorithm>
#include <string>
#include <utility>

namespace dustwick {

AppFootprint::AppFootprint(std::optional<std::int64_t> bundleSize, std::vector<LeftoverItem> items,
                           std::vector<std::filesystem::path> unreadableURLs, bool isBundleOnly)
    : m_bundleSize(bundleSize), m_items(std::move(items)),
      m_unreadableURLs(std::move(unreadableURLs)), m_isBundleOnly(isBundleOnly) {
    // Paths order as the platform's strings do, by code point after NFC;
    // two spellings of one path stay apart (only identical paths are the
    // same location) and follow each other in byte order, which also keeps
    // identical ones together for the de-duplication.
    std::vector<std::pair<std::string, std::filesystem::path>> keyed;
    keyed.reserve(m_unreadableURLs.size());
    for (std::filesystem::path& url : m_unreadableURLs) {
        std::string key = Unicode::nfc(url.native());
        keyed.emplace_back(std::move(key), std::move(url));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.native() < b.second.native();
    });
    m_unreadableURLs.clear();
    for (auto& [key, url] : keyed) {
        if (m_unreadableURLs.empty() || m_unreadableURLs.back().native() != url.native())
            m_unreadableURLs.push_back(std::move(url));
    }
}

AppFootprint AppFootprint::scan(const InstalledApp& app, const std::vector<AppIdentity>& installed,
                                const LeftoverScanner& scanner) {
    std::vector<std::filesystem::path> unreadable;
    const ErrorHandler collect = [&](const std::filesystem::path& url, const PlatformError&) {
        unreadable.push_back(url);
    };
    std::vector<LeftoverItem> items = scanner.scan(app.identity(), installed, true, collect);
    const auto bundleSize = FileSize::allocatedSize(app.bundleURL, collect);
    return AppFootprint(bundleSize, std::move(items), std::move(unreadable), false);
}

std::int64_t AppFootprint::totalSize() const {
    std::int64_t total = m_bundleSize.value_or(0);
    for (const LeftoverItem& item : m_items)
        total += item.sizeBytes.value_or(0);
    return total;
}

bool AppFootprint::isIncomplete() const {
    return !m_bundleSize || !m_unreadableURLs.empty() ||
           std::any_of(m_items.begin(), m_items.end(),
                       [](const LeftoverItem& item) { return !item.sizeBytes; });
}

std::string AppFootprint::formattedSize() const {
    const std::string total = FileSize::format(totalSize());
    if (m_isBundleOnly)
        return total + "\u2026"; // "…": the leftovers are still being scanned
    if (isIncomplete())
        return "\u2265 " + total; // "≥ ": a minimum
    return total;
}

} // namespace dustwick
