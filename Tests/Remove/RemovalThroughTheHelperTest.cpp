// SPDX-License-Identifier: MIT
// A removal end to end through the daemon's test variant on a real socket:
// the removal runs as an administrator of the daemon's, the daemon as root.
#include "Protocol/HelperProtocol.h"
#include "RemovalReport.h"
#include "Remove/RemovalFlow.h"
#include "Support/FileContents.h"
#include "Support/HelperDaemonProcess.h"
#include "Support/MacTree.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef DUSTWICK_TEST_HELPER
#error "DUSTWICK_TEST_HELPER must name the test variant of the daemon"
#endif

namespace dustwick {
namespace {

namespace fs = std::filesystem;

// Each test builds a small Mac-like tree, starts the daemon's test variant on its socket, and runs
// one removal as the unprivileged user, whom the daemon is told to treat as its administrator.
class RemovalThroughTheHelperTest : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp skips the test body too, so no daemon is started without root.
        if (::geteuid() != 0)
            GTEST_SKIP() << "the daemon moves system items and hands them over as root";
        // The administrator reaches the socket and owns the home folder; the
        // system's folders stay root's.
        test::makeReachable(mac.fixtureFolder());
        // The Trash is made before the home folder is handed to the unprivileged user; the test
        // for an account without a Trash removes it again.
        mac.folder("~/.Trash");
        test::giveToUnprivilegedUser(mac.home());
        // These are the folders that startDaemon later names to the daemon with --applications and
        // --library-root.
        mac.folder("/Applications");
        for (const std::string_view root : HelperConstants::allowedLibraryRoots)
            mac.folder(root);
        // Its bundle ID matches the app that scanWith puts in every ScanResult.
        bundle = mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
        mac.file("/Applications/Tern.app/Contents/MacOS/Tern", "binary");
    }

    std::unique_ptr<test::HelperDaemonProcess> startDaemon() const {
        // The test binary, read through /proc/self/exe, is named as the allowed client; --home
        // pairs the unprivileged user's ID with the tree's home as "<uid>=<path>".
        std::vector<std::string> arguments = {
            "--socket",        socket.string(),
            "--allow-client",  fs::read_symlink("/proc/self/exe").string(),
            "--applications",  mac.real("/Applications").string(),
            "--home",          std::to_string(test::unprivilegedUserID) + "=" + mac.home().string(),
            "--administrator", std::to_string(test::unprivilegedUserID),
        };
        // One "--library-root <path>" pair is appended for each allowed root, each given by its
        // real path inside the tree.
        for (const std::string_view root : HelperConstants::allowedLibraryRoots)
            arguments.insert(arguments.end(), {"--library-root", mac.real(root).string()});
        auto daemon = std::make_unique<test::HelperDaemonProcess>(DUSTWICK_TEST_HELPER, arguments);
        // A daemon that never listens is recorded as a failure but still returned, and the test
        // then fails on its report.
        EXPECT_TRUE(daemon->waitUntilListening(socket));
        return daemon;
    }

    // Every selected path becomes one item marked selected, all with the same kind, confidence and
    // size; the bundle is chosen only through the flag.
    ScanResult scanWith(const std::vector<fs::path>& selected, bool bundleSelected) const {
        ScanResult scan;
        scan.app = {"com.example.tern", "Tern", {}, bundle, "1.0"};
        scan.appBundleSelected = bundleSelected;
        scan.appBundleSize = 2'000'000;
        for (const fs::path& url : selected)
            scan.items.push_back(
                {{url, LeftoverKind::applicationSupport, Confidence::high, 4096, std::nullopt},
                 true});
        return scan;
    }

    // The removal of `scan` as the daemon's administrator, reported.
    std::string removeAsAdministrator(const ScanResult& scan) const {
        // The daemon serves the tree's system root.
        const RemovalServices services(mac.locations(), true,
                                       HelperEndpoint::at(socket, mac.locations().systemRoot));
        // Only the report string comes back from the removal run as the unprivileged user, so
        // everything checked afterwards is read from it or from the disk.
        return test::runAsUnprivilegedUser(
            [&] { return test::removalReport(RemovalFlow::moveSelected(scan, services)); });
    }

    static uid_t ownerOf(const fs::path& path) {
        struct stat status {};
        // lstat reports a link itself; a failed lstat gives uid_t(-1), which matches no expected
        // owner.
        return ::lstat(path.c_str(), &status) == 0 ? status.st_uid : static_cast<uid_t>(-1);
    }

    test::MacTree mac;
    // Declared after mac, so mac is already constructed when this initializer asks it for its
    // fixture folder.
    fs::path socket = mac.fixtureFolder() / "helper.socket";
    fs::path bundle;
};

TEST_F(RemovalThroughTheHelperTest, SystemItemsMoveIntoTheTrashAndARefusedOneKeepsItsLine) {
    const fs::path caches = mac.file("/Library/Caches/com.example.tern/cache.db", "cache");
    // A link is never moved by the daemon.
    const fs::path linked =
        mac.link("/Library/LaunchDaemons/com.example.tern.plist", "/Library/Tern/job.plist");
    // A file with a second name outside the item is moved but not handed
    // over: the other name would be handed over with it.
    const fs::path shared = mac.file("/Library/Application Support/Tern/shared.db", "shared");
    // The second name lies outside the selected Tern folder and gives shared.db a link count of
    // two.
    fs::create_hard_link(shared, mac.fixtureFolder() / "elsewhere.db");
    const auto daemon = startDaemon();

    const std::string report = removeAsAdministrator(
        scanWith({caches.parent_path(), linked, shared.parent_path()}, false));

    // The report lists the two moved folders, then the link's refusal and Tern's leftover
    // root-owned file, then the link still selected in the scan, then every flag 0 because the
    // bundle was not selected.
    EXPECT_EQ(report, "moved " + caches.parent_path().string() + "\n" + "moved " +
                          shared.parent_path().string() + "\n" +
                          "line com.example.tern.plist: not a regular file or directory\n"
                          "line Tern: moved to the Trash; 1 items still owned by root\n"
                          "kept selected " +
                          linked.string() + "\n" + "bundle moved 0, app management 0, helper 0\n");
    const fs::path trash = mac.locations().trashFolder();
    EXPECT_EQ(test::readFile(trash / "com.example.tern/cache.db"), "cache");
    // The cache file was handed over to the administrator; shared.db is checked only for its
    // contents.
    EXPECT_EQ(ownerOf(trash / "com.example.tern/cache.db"), test::unprivilegedUserID);
    EXPECT_EQ(test::readFile(trash / "Tern/shared.db"), "shared");
    EXPECT_FALSE(fs::exists(caches.parent_path()));
    // The link is left in place and still points at its target's real path in the tree.
    EXPECT_EQ(fs::read_symlink(linked), mac.real("/Library/Tern/job.plist"));
}

TEST_F(RemovalThroughTheHelperTest, FirstRemovalOfANewAccountWithoutATrashMovesTheSystemItems) {
    const fs::path trash = mac.locations().trashFolder();
    // Removes the Trash made in SetUp, so the removal starts with none.
    fs::remove(trash);
    const fs::path caches = mac.file("/Library/Caches/com.example.tern/cache.db", "cache");
    const auto daemon = startDaemon();

    const std::string report = removeAsAdministrator(scanWith({caches.parent_path()}, false));

    EXPECT_EQ(report, "moved " + caches.parent_path().string() +
                          "\nbundle moved 0, app management 0, helper 0\n");
    EXPECT_EQ(test::readFile(trash / "com.example.tern/cache.db"), "cache");
    // The Trash made for this removal belongs to the administrator, not to root, under which the
    // daemon runs.
    EXPECT_EQ(ownerOf(trash), test::unprivilegedUserID);
}

TEST_F(RemovalThroughTheHelperTest, BundleTheUserMayNotMoveGoesThroughTheHelper) {
    const auto daemon = startDaemon();

    // No leftovers are selected, only the bundle, which lies in root's /Applications.
    const std::string report = removeAsAdministrator(scanWith({}, true));

    EXPECT_EQ(report,
              "moved " + bundle.string() + "\nbundle moved 1, app management 0, helper 0\n");
    const fs::path moved = mac.locations().trashFolder() / "Tern.app";
    EXPECT_EQ(test::readFile(moved / "Contents/MacOS/Tern"), "binary");
    EXPECT_EQ(ownerOf(moved), test::unprivilegedUserID);
    EXPECT_FALSE(fs::exists(bundle));
}

} // namespace
} // namespace dustwick
