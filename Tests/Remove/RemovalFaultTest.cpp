// SPDX-License-Identifier: MIT
// One removal of ten selected items of every kind, failing at each item in
// turn in each way a move can fail. Whatever fails, nothing the user did not
// choose is touched, nothing chosen is lost or half-moved, and nothing in the
// Trash is replaced.
#include "FakeHelper.h"
#include "Platform/FilePath.h"
#include "Platform/PlatformError.h"
#include "Protocol/HelperProtocol.h"
#include "RemovalReport.h"
#include "Remove/HelperCalls.h"
#include "Remove/RemovalFlow.h"
#include "Support/FakeLaunchctl.h"
#include "Support/FileContents.h"
#include "Support/MacTree.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

enum class Fault {
    none,
    trasherFails,      // the trash operation fails for the item
    parentUnreadable,  // the item's folder may not be read or changed
    helperRefuses,     // the daemon refuses the item's path
    helperUnreachable, // no daemon answers: the call's fallback
};

enum class Kind { user, system, bundle };

struct Planted {
    const char* treePath;
    Kind kind;
    std::optional<LaunchAgentInfo> agent = std::nullopt;
};

// The selected items, in the scan's order; the bundle last.
const std::vector<Planted>& plantedItems() {
    static const std::vector<Planted> items = {
        {"~/Library/Application Support/Tern", Kind::user},
        {"/Library/Caches/com.example.tern", Kind::system},
        {"~/Library/Caches/com.example.tern", Kind::user},
        {"~/Library/Preferences/com.example.tern.plist", Kind::user},
        {"~/Library/LaunchAgents/com.example.tern.helper.plist", Kind::user,
         LaunchAgentInfo{"com.example.tern.helper", true}},
        {"~/Library/LaunchAgents/com.example.tern.sync.plist", Kind::user,
         LaunchAgentInfo{"org.other.sync", true}},
        {"/Library/Preferences/com.example.tern.shared.plist", Kind::system},
        {"/Library/LaunchDaemons/com.example.tern.daemon.plist", Kind::system},
        {"~/Library/Containers/com.example.tern", Kind::user},
        {"/Applications/Tern.app", Kind::bundle},
    };
    return items;
}

struct FaultRun {
    Fault fault;
    std::size_t position; // into plantedItems(); unused for none and helperUnreachable
};

std::vector<FaultRun> runs() {
    std::vector<FaultRun> result = {{Fault::none, 0}, {Fault::helperUnreachable, 0}};
    for (std::size_t position = 0; position < plantedItems().size(); ++position) {
        const Kind kind = plantedItems()[position].kind;
        if (kind != Kind::system)
            result.push_back({Fault::trasherFails, position});
        result.push_back({Fault::parentUnreadable, position});
        if (kind != Kind::user)
            result.push_back({Fault::helperRefuses, position});
    }
    return result;
}

std::string runName(const FaultRun& run) {
    static const std::map<Fault, std::string> names = {
        {Fault::none, "NoFault"},
        {Fault::trasherFails, "TrasherFails"},
        {Fault::parentUnreadable, "ParentUnreadable"},
        {Fault::helperRefuses, "HelperRefuses"},
        {Fault::helperUnreachable, "HelperUnreachable"},
    };
    if (run.fault == Fault::none || run.fault == Fault::helperUnreachable)
        return names.at(run.fault);
    return names.at(run.fault) + "At" + std::to_string(run.position);
}

void PrintTo(const FaultRun& run, std::ostream* out) {
    *out << runName(run);
}

std::string testName(const testing::TestParamInfo<FaultRun>& info) {
    return runName(info.param);
}

// Everything below `folder`, hidden entries included, links not followed:
// path → contents, "(folder)" or the link's target.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const fs::path& folder) {
    Snapshot result;
    const auto status = fs::symlink_status(folder);
    if (fs::is_symlink(status))
        return {{"", "-> " + fs::read_symlink(folder).string()}};
    if (!fs::is_directory(status))
        return {{"", test::readFile(folder)}};
    result[""] = "(folder)";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            result[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            result[name] = "(folder)";
        else
            result[name] = test::readFile(entry.path());
    }
    return result;
}

// Each entry of `folder` by name.
std::map<std::string, Snapshot> entriesOf(const fs::path& folder) {
    std::map<std::string, Snapshot> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        entries[entry.path().filename().string()] = snapshot(entry.path());
    return entries;
}

// Whether the Trash may have given `entry` to `item`: its own name or a
// numbered one.
bool isTrashNameOf(const std::string& entry, const fs::path& item) {
    const std::string name = FilePath::lastPathComponent(item);
    for (std::uint64_t number = 2; number < 10; ++number) {
        if (entry == FilePath::numberedName(name, number))
            return true;
    }
    return entry == name;
}

bool isInside(const std::string& path, const fs::path& folder) {
    return path == folder.string() || path.starts_with(folder.string() + "/");
}

// The fixture's whole tree by absolute path, without the places in `left`.
Snapshot snapshotWithout(const fs::path& root, const std::vector<fs::path>& left) {
    Snapshot result;
    for (auto& [name, contents] : snapshot(root)) {
        const std::string path = (root / name).lexically_normal().string();
        if (std::none_of(left.begin(), left.end(),
                         [&](const fs::path& folder) { return isInside(path, folder); }))
            result[path] = contents;
    }
    return result;
}

class RemovalFaultTest : public testing::TestWithParam<FaultRun> {
protected:
    void SetUp() override {
        for (const Planted& planted : plantedItems())
            selected.push_back(mac.real(planted.treePath));
        bundle = selected.back();

        mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
        mac.file("/Applications/Tern.app/Contents/MacOS/Tern", "binary");
        mac.file("~/Library/Application Support/Tern/library.db", 8192);
        mac.file("~/Library/Application Support/Tern/Sub/notes.txt", "notes");
        mac.file("/Library/Caches/com.example.tern/cache.db", "system cache");
        mac.file("~/Library/Caches/com.example.tern/Cache.db", "user cache");
        mac.file("~/Library/Preferences/com.example.tern.plist", "preferences");
        mac.file("~/Library/LaunchAgents/com.example.tern.helper.plist", "own agent");
        mac.file("~/Library/LaunchAgents/com.example.tern.sync.plist", "foreign agent");
        mac.file("/Library/Preferences/com.example.tern.shared.plist", "shared preferences");
        mac.file("/Library/LaunchDaemons/com.example.tern.daemon.plist", "daemon");
        mac.file("~/Library/Containers/com.example.tern/Data/Library/state", "state");
        // Found by the scan but not selected.
        unselected = {mac.file("~/Library/Logs/Tern/today.log", "log").parent_path(),
                      mac.file("/Library/Application Support/Tern/data", "data").parent_path()};
        // Outside the scan, and entries of the Trash whose names the moved
        // items share.
        mac.file("~/Documents/Tern notes.txt", "mine");
        mac.file("~/Library/Caches/com.example.other/cache", "other");
        mac.file("/Library/Caches/com.example.other/cache", "other");
        mac.file("~/.Trash/com.example.tern/old.db", "trashed earlier");
        mac.file("~/.Trash/Tern.app/Contents/MacOS/Tern", "old version");

        // The removal runs as the unprivileged user, who owns the home
        // folder; the folders a privileged mover would reach are handed to
        // that user too, so that the stand-in daemon can move what the real
        // one would.
        test::makeReachable(mac.fixtureFolder());
        test::giveToUnprivilegedUser(mac.home());
        for (const char* folder : {"/Applications", "/Library/Caches", "/Library/Preferences",
                                   "/Library/LaunchDaemons", "/fake-launchctl"})
            test::giveToUnprivilegedUser(mac.real(folder));
    }

    ScanResult scan() const {
        ScanResult result;
        result.app = {"com.example.tern", "Tern", {}, bundle, "1.0"};
        result.appBundleSelected = true;
        result.appBundleSize = 2'000'000;
        for (std::size_t index = 0; index + 1 < plantedItems().size(); ++index)
            result.items.push_back({{selected[index], LeftoverKind::applicationSupport,
                                     Confidence::high, 4096, plantedItems()[index].agent},
                                    true});
        result.items.insert(
            result.items.begin() + 3,
            {{unselected[0], LeftoverKind::logs, Confidence::low, 4096, std::nullopt}, false});
        result.items.push_back(
            {{unselected[1], LeftoverKind::applicationSupport, Confidence::low, 4096, std::nullopt},
             false});
        return result;
    }

    // The items that fail under `run`, each with its line, in the order the
    // removal reaches them: system items, user items, the bundle.
    std::map<std::size_t, std::string> expectedFailures(const FaultRun& run) const {
        std::map<std::size_t, std::string> failures;
        const auto line = [&](std::size_t index, std::string_view message) {
            failures[index] =
                FilePath::lastPathComponent(selected[index]) + ": " + std::string(message);
        };
        const Kind kind = plantedItems()[run.position].kind;
        switch (run.fault) {
        case Fault::none:
            break;
        case Fault::trasherFails:
            // A bundle the trasher cannot move goes to the daemon, which moves it.
            if (kind == Kind::user)
                line(run.position, PlatformError::writing(selected[run.position], EIO).description);
            break;
        case Fault::parentUnreadable:
            for (std::size_t index = 0; index < selected.size(); ++index) {
                if (selected[index].parent_path() != selected[run.position].parent_path())
                    continue;
                // System items, and the bundle the trasher could not move,
                // go to the daemon, which words the system's error as the
                // system does.
                if (plantedItems()[index].kind != Kind::user)
                    line(index, std::generic_category().message(EACCES));
                else
                    line(index, PlatformError::writing(selected[index], EACCES).description);
            }
            break;
        case Fault::helperRefuses:
            line(run.position, HelperProtocol::outsideAllowedLocationsMessage);
            break;
        case Fault::helperUnreachable:
            for (std::size_t index = 0; index < selected.size(); ++index) {
                if (plantedItems()[index].kind == Kind::system)
                    line(index, HelperProtocol::connectionFailedMessage);
            }
            break;
        }
        return failures;
    }

    std::string expectedOutcome(const FaultRun& run) const {
        const auto failures = expectedFailures(run);
        std::vector<std::size_t> order;
        for (const Kind kind : {Kind::system, Kind::user, Kind::bundle}) {
            for (std::size_t index = 0; index < selected.size(); ++index) {
                if (plantedItems()[index].kind == kind)
                    order.push_back(index);
            }
        }
        std::string text;
        for (const std::size_t index : order) {
            if (!failures.contains(index))
                text += "moved " + selected[index].string() + "\n";
        }
        for (const std::size_t index : order) {
            if (failures.contains(index))
                text += "line " + failures.at(index) + "\n";
        }
        for (const SelectableItem& row : scan().items) {
            const auto found = std::find(selected.begin(), selected.end(), row.id());
            if (found == selected.end())
                text += "kept " + row.id().string() + "\n";
            else if (failures.contains(static_cast<std::size_t>(found - selected.begin())))
                text += "kept selected " + row.id().string() + "\n";
        }
        text += "bundle moved " + std::to_string(!failures.contains(selected.size() - 1)) +
                ", app management 0, helper 0\n";
        return text;
    }

    RemovalServices servicesFor(const FaultRun& run) {
        Locations where = mac.locations();
        where.launchctl = launchctl.tool();
        // The stand-in daemon serves the tree's system root.
        RemovalServices services(where, true,
                                 HelperEndpoint::at(HelperConstants::socketPath, where.systemRoot));
        services.trashSystemItems = helper.operation();
        const fs::path& item = selected[run.position];
        switch (run.fault) {
        case Fault::none:
        case Fault::parentUnreadable:
            break;
        case Fault::helperRefuses:
            helper.refuse(item, std::string(HelperProtocol::outsideAllowedLocationsMessage));
            if (plantedItems()[run.position].kind == Kind::system)
                break;
            [[fallthrough]]; // the daemon is asked for the bundle only when the trasher failed
        case Fault::trasherFails:
            services.trash = [item, real = services.trash](const fs::path& url) {
                if (url == item)
                    return tl::expected<TrashedItem, TrashFailure>(
                        tl::unexpected(TrashFailure(PlatformError::writing(url, EIO))));
                return real(url);
            };
            break;
        case Fault::helperUnreachable:
            services.trashSystemItems = [socket = mac.fixtureFolder() / "helper.socket"](
                                            const std::vector<fs::path>& urls) {
                return HelperCalls::trashSystemItems(urls, socket);
            };
            break;
        }
        return services;
    }

    test::MacTree mac;
    test::FakeLaunchctl launchctl{mac};
    test::FakeHelper helper{mac.locations().home};
    std::vector<fs::path> selected;
    std::vector<fs::path> unselected;
    fs::path bundle;
};

TEST_P(RemovalFaultTest, TouchesOnlyTheSelectedItemsAndMovesEachWholeOrReportsIt) {
    const FaultRun run = GetParam();
    const fs::path trash = mac.locations().trashFolder();
    const fs::path log = mac.real("/fake-launchctl/calls.log");
    std::vector<fs::path> moving = selected;
    moving.insert(moving.end(), {trash, log});
    const Snapshot restBefore = snapshotWithout(mac.fixtureFolder(), moving);
    std::map<fs::path, Snapshot> itemsBefore;
    for (const fs::path& item : selected)
        itemsBefore[item] = snapshot(item);
    const std::map<std::string, Snapshot> trashBefore = entriesOf(trash);

    const RemovalServices services = servicesFor(run);
    const fs::path parent = selected[run.position].parent_path();
    if (run.fault == Fault::parentUnreadable)
        fs::permissions(parent, fs::perms::none);
    const std::string reported = test::runAsUnprivilegedUser(
        [&] { return test::removalReport(RemovalFlow::moveSelected(scan(), services)); });
    if (run.fault == Fault::parentUnreadable)
        fs::permissions(parent, fs::perms(0755));

    EXPECT_EQ(reported, expectedOutcome(run));
    // Only the application's own loaded agent was unloaded, whatever failed.
    EXPECT_EQ(launchctl.calls(), "bootout\ngui/" + std::to_string(test::unprivilegedRunnerID()) +
                                     "/com.example.tern.helper\n--\n");
    EXPECT_EQ(snapshotWithout(mac.fixtureFolder(), moving), restBefore);

    // The Trash's earlier entries are all still there as they were; each
    // selected item is where it was, unchanged, or whole in the Trash under
    // its name or a numbered one, and nothing else arrived.
    std::map<std::string, Snapshot> arrived = entriesOf(trash);
    for (const auto& [name, contents] : trashBefore) {
        EXPECT_EQ(arrived[name], contents) << name;
        arrived.erase(name);
    }
    const auto failures = expectedFailures(run);
    for (std::size_t index = 0; index < selected.size(); ++index) {
        const fs::path& item = selected[index];
        SCOPED_TRACE(item.string());
        if (failures.contains(index)) {
            EXPECT_EQ(snapshot(item), itemsBefore[item]);
            continue;
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(item)));
        const auto landed = std::find_if(arrived.begin(), arrived.end(), [&](const auto& entry) {
            return isTrashNameOf(entry.first, item) && entry.second == itemsBefore[item];
        });
        ASSERT_NE(landed, arrived.end()) << "not in the Trash whole";
        arrived.erase(landed);
    }
    for (const auto& [name, contents] : arrived)
        ADD_FAILURE() << name << " arrived in the Trash unasked";
}

INSTANTIATE_TEST_SUITE_P(EveryItemEveryFault, RemovalFaultTest, testing::ValuesIn(runs()),
                         testName);

} // namespace
} // namespace dustwick
