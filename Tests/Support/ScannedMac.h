// SPDX-License-Identifier: MIT
#pragma once

#include "Model/InstalledApp.h"
#include "Platform/Locations.h"
#include "Scan/AppFootprint.h"
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"
#include "Scan/ScanResult.h"
#include "Support/EntryOwners.h"
#include "Support/FakeLaunchctl.h"
#include "Support/MacTree.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick::test {

// A Mac tree written by a fixture, with the owner of each entry, the
// applications it lists and what the extended matching weighs them against,
// and the footprints of its applications. Launch agents found are asked
// about through a stand-in launchctl. Not thread-safe.
class ScannedMac {
public:
    // One application's footprint with the extended matching, and its items
    // as the checklist preselects them.
    struct Scan {
        AppFootprint footprint;
        ScanResult result;
    };

    ScannedMac();
    ScannedMac(const ScannedMac&) = delete;
    ScannedMac& operator=(const ScannedMac&) = delete;

    MacTree& mac() { return m_mac; }
    EntryOwners& owners() { return m_owners; }
    const EntryOwners& owners() const { return m_owners; }

    // Once the tree is written: lists its applications as the application
    // list does (Apple's left out), plus the bundles `alsoListed` that the
    // Applications folders do not hold directly, and gathers the
    // installation.
    void install(const std::vector<std::filesystem::path>& alsoListed = {});

    const std::vector<InstalledApp>& apps() const { return m_apps; }
    const Installation& installation() const { return m_installation; }
    // The listed application with that identifier; throws when there is none.
    const InstalledApp& app(std::string_view bundleID) const;
    bool isListed(std::string_view bundleID) const;

    // The scan of `app` with the extended matching, made on first use.
    const Scan& scan(const InstalledApp& app);
    const Scan& scan(std::string_view bundleID) { return scan(app(bundleID)); }
    // A fresh scan with the extended matching, not kept.
    AppFootprint extendedScan(const InstalledApp& app) const;
    // The leftover scan alone, among the same listed applications.
    AppFootprint specifiedScan(const InstalledApp& app) const;

    std::filesystem::path real(std::string_view treePath) const { return m_mac.real(treePath); }
    // A real path as a tree path: "~/Library/…", "/Library/…".
    std::string treePath(const std::filesystem::path& url) const;

private:
    MacTree m_mac;
    EntryOwners m_owners;
    FakeLaunchctl m_launchctl;
    Locations m_locations;
    std::vector<InstalledApp> m_apps;
    Installation m_installation;
    std::unique_ptr<LeftoverScanner> m_scanner;
    std::map<std::string, Scan, std::less<>> m_scans;
};

// Whether `path` lies inside `folder`: it begins with the folder and "/".
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace dustwick::test
