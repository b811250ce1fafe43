// SPDX-License-Identifier: MIT
#include "Scan/AppFootprint.h"

#include "Scan/FileSize.h"
#include "Scan/LeftoverScanner.h"

#include <algorithm>
#include <utility>

namespace dustwick {

AppFootprint::AppFootprint(std::optional<std::int64_t> bundleSize, std::vector<LeftoverItem> items,
                           std::vector<std::filesystem::path> unreadableURLs, bool isBundleOnly)
    : m_bundleSize(bundleSize), m_items(std::move(items)),
      m_unreadableURLs(std::move(unreadableURLs)), m_isBundleOnly(isBundleOnly) {
    const auto byPath = [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return a.native() < b.native();
    };
    const auto samePath = [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return a.native() == b.native();
    };
    std::sort(m_unreadableURLs.begin(), m_unreadableURLs.end(), byPath);
    m_unreadableURLs.erase(std::unique(m_unreadableURLs.begin(), m_unreadableURLs.end(), samePath),
                           m_unreadableURLs.end());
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
