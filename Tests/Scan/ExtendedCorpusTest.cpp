// SPDX-License-Identifier: MIT
#include "Scan/AppFootprint.h"
#include "Scan/ExtendedScan.h"
#include "Scan/ScanResult.h"
#include "Support/EntryOwners.h"
#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"
#include "Support/ScannedMac.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Real applications with the leftovers they really leave, laid out as one
// Mac: how much of each application's own data the scan finds and
// preselects, with the extended matching and without, and that nothing of
// another application, nor anything several share, starts selected.
namespace dustwick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::EntryOwners;
using test::ScannedMac;

json readCorpus() {
    std::ifstream stream(std::string(DUSTWICK_TEST_DATA) + "/leftover-corpus.json");
    if (!stream)
        throw std::runtime_error("cannot read leftover-corpus.json");
    return json::parse(stream);
}

// A path of the corpus ("~/Library/…", "/Library/…", "/Applications/…") as a
// tree path; relative ones lie in `bundle`.
std::string treePath(const std::string& path, const std::string& bundle = {}) {
    if (path.starts_with("~/") || path.starts_with("/"))
        return path;
    return bundle + "/" + path;
}

struct Leftover {
    fs::path url;
    bool isShared = false;
};

struct CorpusApp {
    std::string bundleID;
    fs::path bundle;
    std::vector<Leftover> leftovers;
};

// Installs every application of the corpus, with its nested bundles and
// launch jobs, and writes every leftover, recording its owners.
std::vector<CorpusApp> layOut(ScannedMac& scanned, const json& corpus) {
    test::MacTree& mac = scanned.mac();
    std::vector<CorpusApp> apps;
    // An entry several applications leave, or one marked shared, is shared.
    std::map<fs::path, std::string> owners;
    const auto own = [&](const fs::path& url, const std::string& owner) {
        const auto [found, inserted] = owners.try_emplace(url, owner);
        if (!inserted && found->second != owner)
            found->second = EntryOwners::shared;
    };

    for (const json& entry : corpus["apps"]) {
        CorpusApp app;
        app.bundleID = entry["bundleID"].get<std::string>();
        const std::string bundle = entry["installPath"].get<std::string>();
        const json& info = entry["infoPlist"];
        test::BundleInfo bundleInfo{.bundleID = app.bundleID};
        if (info["CFBundleName"].is_string())
            bundleInfo.name = info["CFBundleName"].get<std::string>();
        if (info["CFBundleDisplayName"].is_string())
            bundleInfo.displayName = info["CFBundleDisplayName"].get<std::string>();
        app.bundle = mac.app(bundle, bundleInfo);
        own(app.bundle, app.bundleID);
        mac.file(bundle + "/Contents/MacOS/" + app.bundle.stem().string(), 4096);
        // Nested bundles whose place is not known are left out.
        for (const json& nested : entry["nestedBundles"]) {
            if (!nested["path"].is_string())
                continue;
            mac.bundle(treePath(nested["path"].get<std::string>(), bundle),
                       {.bundleID = nested["bundleID"].get<std::string>(),
                        .name = nested["name"].get<std::string>()});
        }
        for (const json& leftover : entry["leftovers"]) {
            const std::string path = treePath(leftover["location"].get<std::string>() + "/" +
                                              leftover["name"].get<std::string>());
            const bool isShared = leftover.value("sharedWithOtherApps", false);
            fs::path url;
            if (leftover["type"] == "dir") {
                url = mac.folder(path);
                mac.file(url / "data", 4096);
            } else {
                url = mac.file(path, 4096);
            }
            own(url, isShared ? EntryOwners::shared : app.bundleID);
            app.leftovers.push_back({url, isShared});
        }
        apps.push_back(std::move(app));
    }

    // The launch jobs, over the leftovers that name them; then the programs
    // they run, where no leftover is already.
    std::vector<fs::path> programs;
    for (std::size_t index = 0; index < apps.size(); ++index) {
        for (const json& job : corpus["apps"][index]["launchJobs"]) {
            test::LaunchJob written{.label = job["label"].get<std::string>()};
            if (job["program"].is_string()) {
                const fs::path program = mac.real(job["program"].get<std::string>());
                written.program = program.string();
                programs.push_back(program);
            }
            const fs::path url = mac.launchAgent(job["location"].get<std::string>() + "/" +
                                                     job["plist"].get<std::string>(),
                                                 written);
            own(url, apps[index].bundleID);
        }
    }
    for (const fs::path& program : programs)
        if (!fs::exists(program))
            mac.file(program, 4096);

    for (const auto& [url, owner] : owners)
        scanned.owners().record(url, owner);
    return apps;
}

// What the scans of one rule set found, over the whole corpus.
struct Tally {
    int own = 0;                        // the applications' own leftovers, shared ones left out
    int found = 0;                      // returned, or inside a returned folder
    int preselected = 0;                // so returned and selected
    std::vector<std::string> dangerous; // selected, but another's or shared

    double share(int part) const { return own == 0 ? 0.0 : 100.0 * part / own; }
};

void count(const ScannedMac& scanned, const CorpusApp& app, const ScanResult& result, Tally& tally,
           std::vector<std::string>& missed) {
    for (const Leftover& leftover : app.leftovers) {
        if (leftover.isShared)
            continue;
        ++tally.own;
        const SelectableItem* holder = nullptr;
        for (const SelectableItem& row : result.items)
            if (row.item.url == leftover.url || test::isInside(leftover.url, row.item.url))
                holder = &row;
        if (holder == nullptr) {
            missed.push_back(scanned.treePath(leftover.url));
            continue;
        }
        ++tally.found;
        if (holder->isSelected)
            ++tally.preselected;
    }
    for (const SelectableItem& row : result.items) {
        if (!row.isSelected)
            continue;
        for (const std::string& owner : scanned.owners().ownersOf(row.item.url)) {
            if (owner != app.bundleID) {
                tally.dangerous.push_back(app.bundleID + " selects " +
                                          scanned.treePath(row.item.url) + " of " + owner);
                break;
            }
        }
    }
}

std::string percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

TEST(ExtendedScanCorpus, FindsMoreOfEachApplicationAndSelectsNothingOfAnother) {
    const json corpus = readCorpus();
    ScannedMac scanned;
    const std::vector<CorpusApp> apps = layOut(scanned, corpus);
    // Bundles deeper in the Applications folder than the list looks are
    // listed as the dropped bundles they would be.
    std::vector<fs::path> bundles;
    for (const CorpusApp& app : apps)
        bundles.push_back(app.bundle);
    scanned.install(bundles);
    ASSERT_EQ(scanned.apps().size(), apps.size());

    Tally specified;
    Tally extended;
    for (const CorpusApp& app : apps) {
        const InstalledApp& installed = scanned.app(app.bundleID);
        const ScanResult specifiedResult =
            ScanResult::make(installed, scanned.specifiedScan(installed), false, std::nullopt);
        std::vector<std::string> missedBefore;
        std::vector<std::string> missed;
        const Tally before = extended;
        const Tally specifiedBefore = specified;
        count(scanned, app, specifiedResult, specified, missedBefore);
        count(scanned, app, scanned.scan(installed).result, extended, missed);
        std::cout << app.bundleID << ": " << extended.own - before.own << " own, found "
                  << specified.found - specifiedBefore.found << " -> "
                  << extended.found - before.found << ", preselected "
                  << specified.preselected - specifiedBefore.preselected << " -> "
                  << extended.preselected - before.preselected << "\n";
        for (const std::string& path : missed)
            std::cout << "  missed " << path << "\n";
    }

    const auto print = [](const char* name, const Tally& tally) {
        std::cout << name << ": " << tally.own << " own leftovers, found " << tally.found << " ("
                  << percent(tally.share(tally.found)) << "), preselected " << tally.preselected
                  << " (" << percent(tally.share(tally.preselected)) << "), another's or shared "
                  << "preselected " << tally.dangerous.size() << "\n";
        for (const std::string& line : tally.dangerous)
            std::cout << "  " << line << "\n";
    };
    print("specified rules", specified);
    print("with extended rules", extended);
    testing::Test::RecordProperty("ownLeftovers", extended.own);
    testing::Test::RecordProperty("specifiedFound", percent(specified.share(specified.found)));
    testing::Test::RecordProperty("specifiedPreselected",
                                  percent(specified.share(specified.preselected)));
    testing::Test::RecordProperty("extendedFound", percent(extended.share(extended.found)));
    testing::Test::RecordProperty("extendedPreselected",
                                  percent(extended.share(extended.preselected)));
    testing::Test::RecordProperty("extendedDangerous", static_cast<int>(extended.dangerous.size()));

    // The extended footprint holds the leftover scan's items too: this counts
    // both rule sets' selections.
    EXPECT_EQ(extended.dangerous.size(), 0u);
    // A little under what the extended rules reach (88.2% found, 67.5%
    // preselected; the leftover scan alone: 59.9%, 51.0%).
    EXPECT_GE(extended.share(extended.found), 85.0);
    EXPECT_GE(extended.share(extended.preselected), 65.0);
}

} // namespace
} // namespace dustwick
