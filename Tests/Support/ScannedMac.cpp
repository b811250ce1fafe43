// SPDX-License-Identifier: MIT
#include "Support/ScannedMac.h"

#include "Inventory/AppInventory.h"

#include <algorithm>
#include <stdexcept>

namespace dustwick::test {

namespace fs = std::filesystem;

bool isInside(const fs::path& path, const fs::path& folder) {
    // Appending '/' to the folder keeps a sibling such as "/home2" from counting as inside
    // "/home", and it keeps a folder from lying inside itself. A folder given with a trailing
    // slash would need a doubled slash to match.
    return path.native().starts_with(folder.native() + '/');
}

ScannedMac::ScannedMac() : m_launchctl(m_mac) {}

void ScannedMac::install(const std::vector<fs::path>& alsoListed) {
    m_locations = m_mac.locations();
    m_locations.launchctl = m_launchctl.tool();
    // value() throws when discovery fails, which turns the failure into an error of the test.
    const auto found =
        AppInventory::discoverApps(AppInventory::defaultDirectories(m_locations)).value();
    for (const InstalledApp& app : found.items)
        if (!app.isAppleApp())
            m_apps.push_back(app);
    // Each extra bundle must be readable or install throws. A bundle whose identifier is already
    // listed is skipped, so no application appears twice.
    for (const fs::path& bundle : alsoListed) {
        auto app = AppInventory::readBundle(bundle);
        if (!app)
            throw std::logic_error("no application bundle at " + bundle.string());
        if (!isListed(app->bundleID))
            m_apps.push_back(std::move(*app));
    }
    // The installation and the scanner are made only after the list is complete, because both
    // scans need them.
    m_installation = Installation::gather(m_locations, m_apps);
    m_scanner = std::make_unique<LeftoverScanner>(LeftoverScanner::forCurrentUser(m_locations));
}

const InstalledApp& ScannedMac::app(std::string_view bundleID) const {
    const auto found = std::find_if(m_apps.begin(), m_apps.end(), [&](const InstalledApp& app) {
        return app.bundleID == bundleID;
    });
    if (found == m_apps.end())
        throw std::logic_error("not listed: " + std::string(bundleID));
    return *found;
}

bool ScannedMac::isListed(std::string_view bundleID) const {
    return std::any_of(m_apps.begin(), m_apps.end(),
                       [&](const InstalledApp& app) { return app.bundleID == bundleID; });
}

const ScannedMac::Scan& ScannedMac::scan(const InstalledApp& app) {
    // Scans are cached by bundle identifier, so a repeated call returns the same Scan. References
    // stay valid as other scans are added, because std::map nodes do not move.
    auto found = m_scans.find(app.bundleID);
    if (found == m_scans.end()) {
        AppFootprint footprint = extendedScan(app);
        ScanResult result = ScanResult::make(app, footprint, false, std::nullopt);
        found = m_scans.emplace(app.bundleID, Scan{std::move(footprint), std::move(result)}).first;
    }
    return found->second;
}

AppFootprint ScannedMac::extendedScan(const InstalledApp& app) const {
    return AppFootprint::scan(app, m_installation, *m_scanner).value();
}

AppFootprint ScannedMac::specifiedScan(const InstalledApp& app) const {
    return AppFootprint::scan(app, m_installation.appIdentities(), *m_scanner).value();
}

// Home is checked before the system root. For example, with home at "/t/home", the path
// "/t/home/Library/Caches/a" becomes "~/Library/Caches/a". Paths outside both are returned
// unchanged.
std::string ScannedMac::treePath(const fs::path& url) const {
    if (isInside(url, m_mac.home()))
        return "~/" + url.lexically_relative(m_mac.home()).string();
    if (isInside(url, m_mac.systemRoot()))
        return "/" + url.lexically_relative(m_mac.systemRoot()).string();
    return url.string();
}

} // namespace dustwick::test
