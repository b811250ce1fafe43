// SPDX-License-Identifier: MIT
#include "Remove/Trasher.h"

#include "Platform/FileDescriptor.h"
#include "Platform/TrashFault.h"
#include "Support/ChildProcess.h"
#include "Support/FileContents.h"
#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Everything below `folder`, hidden entries included, links not followed:
// relative path → contents, "(folder)" or the link's target. Two equal
// snapshots mean nothing was moved, added, lost or changed.
using Snapshot = std::map<std::string, std::string>;

// An absent path gives an empty map; a file or a link gives one entry keyed "", and a folder gives
// one entry per descendant, not one for itself.
Snapshot snapshot(const fs::path& folder) {
    Snapshot result;
    // symlink_status, so a dangling link counts as present and a link to a folder is recorded as a
    // link, not entered.
    if (!fs::exists(fs::symlink_status(folder)))
        return result;
    if (!fs::is_directory(fs::symlink_status(folder))) {
        result[""] = fs::is_symlink(fs::symlink_status(folder))
                         ? "-> " + fs::read_symlink(folder).string()
                         : readFile(folder);
        return result;
    }
    // Without follow_directory_symlink the iterator lists links to folders but never descends into
    // them, so content behind a link is not read twice.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Keys are relative to `folder`, so a tree snapshotted before a move equals its snapshot
        // at the new place.
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            result[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            result[name] = "(folder)";
        else
            result[name] = readFile(entry.path());
    }
    return result;
}

// Text for assertion messages: a refusal names its path, anything else gives its platform code and
// description.
std::string describe(const TrashFailure& failure) {
    if (const auto* refusal = std::get_if<TrashError>(&failure))
        return "refused " + refusal->path;
    // Any failure that is not a TrashError is read here as a PlatformError.
    const auto& error = std::get<PlatformError>(failure);
    return "platform error " + std::to_string(error.code) + ": " + error.description;
}

// A temporary root with a home, a system root and an unprotected work folder; the Trash,
// home/.Trash, is not made, so each test can see whether a move created it.
class TrasherTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = m_folder.path();
        m_locations.home = home();
        m_locations.systemRoot = system();
        // A marker in every protected folder: a refused move must leave it.
        for (const char* folder : {"Applications", "Library", "System", "Users"})
            writeFile(system() / folder / "marker", folder);
        for (const char* folder : {"Library", "Documents", "Desktop", "Downloads"})
            writeFile(home() / folder / "marker", folder);
        // A cache inside the home's Library and an app inside Applications are items that lie
        // within protected folders and may move.
        writeFile(home() / "Library/Caches/com.example.App/cache.db", "cache");
        writeFile(system() / "Applications/Foo.app/Contents/Info.plist", "info");
        // work lies under neither root and holds the links and plain items the tests make.
        fs::create_directories(work());
    }

    fs::path home() const { return m_root / "home"; }
    fs::path system() const { return m_root / "system"; }
    fs::path work() const { return m_root / "work"; }
    fs::path trashFolder() const { return home() / ".Trash"; }

    test::TemporaryFolder m_folder;
    fs::path m_root;
    Locations m_locations;
};

TEST_F(TrasherTest, RefusesEveryProtectedFolderWithThePathAsGivenAndTouchesNothing) {
    // Each path must be refused under the exact string given: "…/system//Applications/." comes
    // back as written, while Caches/.. names Library, work/../home names home and
    // Documents/../Desktop names Desktop.
    const std::vector<std::string> refused = {
        system().string(),
        (system() / "Applications").string(),
        (system() / "Library").string(),
        (system() / "System").string(),
        (system() / "Users").string(),
        home().string(),
        (home() / "Library").string(),
        (home() / "Documents").string(),
        (home() / "Desktop").string(),
        (home() / "Downloads").string(),
        // The same folders written otherwise.
        home().string() + "/",
        system().string() + "//Applications/.",
        (home() / "Library/Caches/..").string(),
        (work() / "../home").string(),
        (home() / "Documents/../Desktop").string(),
    };
    // One snapshot of the whole root shows that no refusal moved or changed anything.
    const Snapshot before = snapshot(m_root);

    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        // isProtected and moveToTrash must agree on every path.
        EXPECT_TRUE(Trasher::isProtected(path, m_locations));
        const auto result = Trasher::moveToTrash(path, m_locations);
        // The streamed message is evaluated only when the assertion fails, that is when the result
        // holds a value, so trashedPath is then present.
        ASSERT_FALSE(result) << "moved to " << result->trashedPath;
        EXPECT_EQ(result.error(), TrashFailure(TrashError::protectedPath(path)))
            << describe(result.error());
        // A protected folder is never reported as a refused permission.
        EXPECT_FALSE(Trasher::isPermissionDenied(result.error()));
        EXPECT_EQ(Trasher::localizedDescription(result.error()),
                  "The operation couldn\u2019t be completed: protected folders are never moved.");
    }
    EXPECT_EQ(snapshot(m_root), before);
    // No refusal makes the Trash: none exists afterwards.
    EXPECT_FALSE(fs::exists(trashFolder()));
}

TEST_F(TrasherTest, ALinkToAProtectedFolderIsRefusedWithTheLinksOwnPath) {
    // An absolute link, a relative one resolved from work, and a link to that link, each ending at
    // a protected folder.
    fs::create_directory_symlink(system() / "Applications", work() / "Apps");
    fs::create_directory_symlink("../home/Documents", work() / "Papers");
    fs::create_directory_symlink("Papers", work() / "LinkToLink");
    const Snapshot before = snapshot(m_root);

    for (const char* name : {"Apps", "Papers", "LinkToLink"}) {
        SCOPED_TRACE(name);
        const fs::path link = work() / name;
        const auto result = Trasher::moveToTrash(link, m_locations);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), TrashFailure(TrashError::protectedPath(link.string())))
            << describe(result.error());
    }
    // The links themselves are left too: refusing a link never removes it.
    EXPECT_EQ(snapshot(m_root), before);
}

TEST_F(TrasherTest, ItemsInsideProtectedFoldersGoToTheTrashWhole) {
    struct Case {
        fs::path item;
        std::string nameInTrash;
    };
    // An app folder, a folder and a file, each inside a different protected folder; each keeps its
    // last name component in the Trash.
    const std::vector<Case> cases = {
        {system() / "Applications/Foo.app", "Foo.app"},
        {home() / "Library/Caches", "Caches"},
        {home() / "Documents/marker", "marker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.string());
        // Taken before the move and compared with the Trash entry afterwards; the relative keys
        // make the two comparable.
        const Snapshot item = snapshot(c.item);
        ASSERT_FALSE(item.empty());
        EXPECT_FALSE(Trasher::isProtected(c.item, m_locations));

        const auto result = Trasher::moveToTrash(c.item, m_locations);

        ASSERT_TRUE(result) << describe(result.error());
        // The first move makes the Trash; the three items then sit side by side in it.
        EXPECT_EQ(result->trashedPath, trashFolder() / c.nameInTrash);
        // symlink_status, so not even a link may be left at the old place.
        EXPECT_FALSE(fs::exists(fs::symlink_status(c.item)));
        EXPECT_EQ(snapshot(trashFolder() / c.nameInTrash), item);
    }
    // The folders that held them stay.
    EXPECT_EQ(readFile(system() / "Applications/marker"), "Applications");
    EXPECT_EQ(readFile(home() / "Library/marker"), "Library");
}

TEST_F(TrasherTest, AHomeOrSystemRootReachedThroughALinkIsStillProtected) {
    // The home folder is given as a link to the real one, and the system
    // root is a link too: the URL resolves to the real folders, which must
    // still be recognised.
    fs::create_directory_symlink(home(), m_root / "homeLink");
    // Relative, so it resolves from m_root to the system folder.
    fs::create_directory_symlink("system", m_root / "systemLink");
    m_locations.home = m_root / "homeLink";
    m_locations.systemRoot = m_root / "systemLink";
    const Snapshot before = snapshot(m_root);

    // Real spellings and spellings through either link are each refused under their own string.
    for (const fs::path& path :
         {home(), home() / "Documents", m_root / "homeLink", m_root / "homeLink/Library", system(),
          system() / "Applications", m_root / "systemLink/Users"}) {
        SCOPED_TRACE(path.string());
        const auto result = Trasher::moveToTrash(path, m_locations);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), TrashFailure(TrashError::protectedPath(path.string())))
            << describe(result.error());
    }
    EXPECT_EQ(snapshot(m_root), before);

    // What lies inside still moves, into the Trash of the home folder.
    const auto moved = Trasher::moveToTrash(home() / "Library/Caches", m_locations);
    ASSERT_TRUE(moved) << describe(moved.error());
    EXPECT_EQ(moved->trashedPath, m_root / "homeLink/.Trash/Caches");
    EXPECT_EQ(readFile(home() / ".Trash/Caches/com.example.App/cache.db"), "cache");
}

TEST_F(TrasherTest, AnotherSpellingOfAProtectedFolderIsKnownByItsIdentity) {
    // Where names ignore letter case, "desktop" is the Desktop folder. A bind
    // mount gives this file system a second name for one folder, as such a
    // file system would.
    if (!test::runsAsRoot())
        GTEST_SKIP() << "a bind mount needs root";
    const fs::path otherSpelling = home() / "desktop";
    const Snapshot before = snapshot(m_root);
    // The mount point is made before unshare, so it exists on disk for the parent too; the bind
    // itself lives only in the child's namespace and ends with it.
    const auto answer = test::ChildProcess::run([&]() -> std::string {
        fs::create_directory(otherSpelling);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount((home() / "Desktop").c_str(), otherSpelling.c_str(), nullptr, MS_BIND,
                    nullptr) != 0)
            return std::string("cannot mount: ") + std::strerror(errno);
        // Both checks must see that "desktop" is the Desktop folder, though the names differ in
        // letter case.
        const bool isProtected = Trasher::isProtected(otherSpelling, m_locations);
        const auto result = Trasher::moveToTrash(otherSpelling, m_locations);
        return std::string(isProtected ? "protected, " : "not protected, ") +
               (result ? "moved" : describe(result.error()));
    });
    EXPECT_EQ(answer, "protected, refused " + otherSpelling.string());
    // Removes the empty mount point, so the root matches its first snapshot.
    fs::remove(otherSpelling);
    EXPECT_EQ(snapshot(m_root), before);
}

TEST_F(TrasherTest, ADotDotAfterALinkNeverReachesAFolderTheCheckDidNotSee) {
    // "Deep/../.." climbs out of the link's target in the kernel's reading,
    // to the system root, but lexically only to `work`'s parent. The item
    // checked and the item moved must be the same one: the lexical one.
    fs::create_directories(system() / "System/Library/Deep");
    fs::create_directory_symlink(system() / "System/Library/Deep", work() / "Deep");
    // Read lexically, the three ".." cancel Deep, work and the temporary root, naming an
    // Applications beside the root that the fixture never makes.
    const fs::path path = work() / "Deep/../../../Applications";
    ASSERT_TRUE(fs::exists(path / "marker")); // the kernel's reading: the protected folder
    // Only the protected folder is snapshotted; the lexical target lies outside the fixture.
    const Snapshot before = snapshot(system() / "Applications");

    const auto result = Trasher::moveToTrash(path, m_locations);

    ASSERT_FALSE(result) << "moved to " << result->trashedPath;
    const auto* error = std::get_if<PlatformError>(&result.error());
    ASSERT_NE(error, nullptr) << describe(result.error());
    // The lexical target does not exist, so the answer is no-such-file rather than a protection
    // refusal.
    EXPECT_TRUE(error->isCocoa(PlatformError::fileNoSuchFile)) << describe(result.error());
    EXPECT_EQ(snapshot(system() / "Applications"), before);
}

TEST_F(TrasherTest, AFolderSwappedForALinkDuringTheMoveNeverMovesAProtectedFolder) {
    // `work/swap/Documents` names a harmless folder, but another thread keeps
    // exchanging `swap` with a link to the home folder. Whatever the path
    // leads to at any instant, only the harmless folder may ever move.
    const fs::path real = work() / "swap";
    const fs::path link = work() / "homeLink";
    fs::create_directory(real);
    fs::create_directory_symlink(home(), link);
    // The descriptor follows the real folder whichever name it has, so the decoy is always made
    // inside it.
    const FileDescriptor realFolder(::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(realFolder.isValid());
    struct stat documents {};
    // Home's Documents is identified by inode, to show at the end that it never moved.
    ASSERT_EQ(::stat((home() / "Documents").c_str(), &documents), 0);

    std::atomic<bool> stop = false;
    std::atomic<int> exchanges = 0;
    std::thread swapper([&] {
        while (!stop.load()) {
            // RENAME_EXCHANGE swaps both names atomically, so work/swap/Documents names the decoy
            // at one instant and home's Documents at the next.
            if (::renameat2(AT_FDCWD, real.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0)
                ++exchanges;
        }
    });
    std::string fault;
    int moves = 0;
    // Attempts stop at 3000, at 20 seconds or at the first fault, whichever comes first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int attempt = 0;
         attempt < 3000 && fault.empty() && std::chrono::steady_clock::now() < deadline;
         ++attempt) {
        // The harmless folder, made anew inside the real folder wherever its
        // name is at the moment.
        if (::mkdirat(realFolder.get(), "Documents", 0755) != 0 && errno != EEXIST) {
            fault = std::string("cannot make the decoy: ") + std::strerror(errno);
            break;
        }
        // The decoy's identity, read through the descriptor and without following links, is what a
        // move must have taken.
        struct stat decoy {};
        ::fstatat(realFolder.get(), "Documents", &decoy, AT_SYMLINK_NOFOLLOW);

        const auto result = Trasher::moveToTrash(work() / "swap/Documents", m_locations);

        if (!result)
            continue; // refused or failed: nothing moved
        ++moves;
        const fs::path& moved = result->trashedPath;
        struct stat status {};
        // Any entry in the Trash with another device or inode than the decoy, such as home's
        // Documents, is a fault.
        if (::lstat(moved.c_str(), &status) != 0 || status.st_ino != decoy.st_ino ||
            status.st_dev != decoy.st_dev) {
            fault =
                "attempt " + std::to_string(attempt) + " moved something else to " + moved.string();
            break;
        }
        // Removing the moved decoy keeps its name free in the Trash and lets the next attempt make
        // a new one.
        fs::remove(moved);
    }
    // stop is set before join, or the swapper would loop forever.
    stop = true;
    swapper.join();
    // Put the names back as they were, whichever way round they are now.
    if (fs::is_symlink(real)) {
        ASSERT_EQ(::renameat2(AT_FDCWD, real.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
    }

    EXPECT_EQ(fault, "");
    // At least one exchange shows the swapper really ran.
    EXPECT_GT(exchanges.load(), 0);
    EXPECT_GT(moves, 0); // the decoy did move, so the race was really run
    struct stat after {};
    ASSERT_EQ(::stat((home() / "Documents").c_str(), &after), 0);
    // Same inode as before: home's Documents was never moved and replaced.
    EXPECT_EQ(after.st_ino, documents.st_ino);
    EXPECT_EQ(readFile(home() / "Documents/marker"), "Documents");
}

TEST_F(TrasherTest, ATakenNameInTheTrashGivesTheNextFreeNameAndKeepsTheEntryThere) {
    // A name of 255 bytes, the most a name may have: " 2" fits only by
    // shortening the stem.
    const std::string longName = std::string(246, 'v') + "\u00E9t\u00E9.pdf";
    struct Case {
        fs::path item;
        std::vector<std::string> taken;
        std::string nameInTrash;
    };
    // Foo.app, with Foo.app and Foo 2.app taken, becomes Foo 3.app: the number goes before the
    // extension.
    const std::vector<Case> cases = {
        {system() / "Applications/Foo.app", {"Foo.app", "Foo 2.app"}, "Foo 3.app"},
        {work() / longName, {longName}, std::string(246, 'v') + "\u00E9t 2.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameInTrash);
        // Foo.app exists from SetUp; only the long-named file is made here.
        if (!fs::exists(c.item))
            writeFile(c.item, "the item");
        for (const std::string& taken : c.taken)
            writeFile(trashFolder() / taken / "contents", "older " + taken);
        const Snapshot trashBefore = snapshot(trashFolder());
        const Snapshot item = snapshot(c.item);

        const auto result = Trasher::moveToTrash(c.item, m_locations);

        ASSERT_TRUE(result) << describe(result.error());
        EXPECT_EQ(result->trashedPath, trashFolder() / c.nameInTrash);
        // What a put back needs: where it was, and which entry of the Trash
        // it is now.
        EXPECT_EQ(result->path, c.item);
        // identity is the Trash entry's own, as ItemIdentity::of reads it at its new path.
        EXPECT_EQ(result->identity, ItemIdentity::of(trashFolder() / c.nameInTrash));
        EXPECT_TRUE(result->isInTrash());
        EXPECT_FALSE(fs::exists(c.item));
        EXPECT_EQ(snapshot(trashFolder() / c.nameInTrash), item);
        Snapshot trashAfter = snapshot(trashFolder());
        // Dropping every key under the new name must leave the Trash exactly as before: no older
        // entry was replaced or touched.
        std::erase_if(trashAfter,
                      [&](const auto& entry) { return entry.first.starts_with(c.nameInTrash); });
        EXPECT_EQ(trashAfter, trashBefore);
    }
}

TEST_F(TrasherTest, AMissingItemIsCocoa4AndLeavesEverythingAsItWas) {
    const Snapshot before = snapshot(m_root);

    // Nothing exists at this path, and no Trash exists before the call.
    const auto result = Trasher::moveToTrash(work() / "missing.txt", m_locations);

    ASSERT_FALSE(result) << "moved to " << result->trashedPath;
    const auto* error = std::get_if<PlatformError>(&result.error());
    ASSERT_NE(error, nullptr) << describe(result.error());
    EXPECT_TRUE(error->isCocoa(PlatformError::fileNoSuchFile)) << describe(result.error());
    EXPECT_FALSE(Trasher::isPermissionDenied(result.error()));
    // An equal snapshot also means no Trash was made for the failed move.
    EXPECT_EQ(snapshot(m_root), before);
}

TEST_F(TrasherTest, ATrashThatCannotTakeTheItemIsNamedAsTheCause) {
    // Whatever is wrong with the Trash, the item stays, the failure is the
    // Trash's and says so, and it is no refused permission (which the
    // removal would take for the system's App Management protection).
    using Kind = TrashFault::Kind;
    const fs::path elsewhere = m_root / "elsewhere";
    const std::string trash = trashFolder().string();
    struct Case {
        std::string what;
        std::function<void()> arrange;
        Kind kind;
        std::string because;
    };
    // A file, a link to an existing folder, a dangling link, and a home that does not exist.
    const std::vector<Case> cases = {
        {"a file", [&] { writeFile(trashFolder(), "not a folder"); }, Kind::notFolder,
         "the Trash \u201C" + trash + "\u201D is not a folder"},
        {"a link to a folder", [&] { fs::create_directory_symlink(elsewhere, trashFolder()); },
         Kind::isLink,
         "the Trash \u201C" + trash + "\u201D is a symbolic link, which is never followed"},
        {"a dangling link",
         [&] { fs::create_directory_symlink(elsewhere / "gone", trashFolder()); }, Kind::isLink,
         "the Trash \u201C" + trash + "\u201D is a symbolic link, which is never followed"},
        {"no home folder", [&] { m_locations.home = m_root / "nobody"; }, Kind::noHome,
         "there is no home folder to hold the Trash"},
    };
    const fs::path item = work() / "Report.pdf";
    writeFile(item, "report");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no Trash, an empty elsewhere and the real home, undoing what the
        // previous case arranged, including the noHome change to m_locations.home.
        fs::remove_all(trashFolder());
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        m_locations.home = home();
        c.arrange();
        const Snapshot before = snapshot(m_root);

        const auto result = Trasher::moveToTrash(item, m_locations);

        ASSERT_FALSE(result) << "moved to " << result->trashedPath;
        // The fault carries its kind and the Trash path of the current locations, which for noHome
        // lies under the missing home.
        EXPECT_EQ(result.error(),
                  TrashFailure(TrashError::trashFault(
                      item.string(), TrashFault{c.kind, m_locations.trashFolder(), 0})))
            << describe(result.error());
        // A broken Trash is never reported as a refused permission.
        EXPECT_FALSE(Trasher::isPermissionDenied(result.error()));
        EXPECT_EQ(Trasher::localizedDescription(result.error()),
                  "\u201CReport.pdf\u201D couldn\u2019t be moved to the Trash because " +
                      c.because + ".");
        // An equal snapshot shows the item stayed, no Trash was made and no link was followed into
        // elsewhere.
        EXPECT_EQ(snapshot(m_root), before);
    }
}

TEST_F(TrasherTest, AnItemOnAnotherVolumeThanTheTrashIsNamedAsSuch) {
    if (!test::runsAsRoot())
        GTEST_SKIP() << "mounting a file system needs root";
    const fs::path volume = work() / "volume";
    fs::create_directories(volume);
    fs::create_directories(trashFolder());
    // The tmpfs is mounted only in the child's namespace, and the item is written after the mount,
    // so it lies on the tmpfs, apart from the Trash.
    const auto answer = test::ChildProcess::run([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("dustwick-test", volume.c_str(), "tmpfs", 0, "size=1m") != 0)
            return std::string("cannot mount: ") + std::strerror(errno);
        writeFile(volume / "Report.pdf", "report");
        const auto result = Trasher::moveToTrash(volume / "Report.pdf", m_locations);
        if (result)
            return "moved to " + result->trashedPath.string();
        // Stayed means the item is still on the tmpfs and the Trash, made before the child, is
        // still empty.
        const bool stayed = fs::exists(volume / "Report.pdf") && fs::is_empty(trashFolder());
        return (stayed ? "stayed: " : "gone: ") + Trasher::localizedDescription(result.error()) +
               (Trasher::isPermissionDenied(result.error()) ? " (permission)" : "");
    });
    // A cross-volume failure is neither a move nor a permission denial: the answer has no "
    // (permission)" suffix.
    EXPECT_EQ(answer,
              "stayed: \u201CReport.pdf\u201D couldn\u2019t be moved to the Trash because it "
              "is on another volume and cannot be moved to this Trash \u201C" +
                  trashFolder().string() + "\u201D.");
}

TEST_F(TrasherTest, ARefusedMoveIsAPermissionDenialOnlyWhenTheItemsFolderRefusesIt) {
    // The unprivileged user owns its home folder; either the folder the item
    // lies in or the Trash is closed to it.
    test::makeReachable(m_root);
    // This also makes the Trash, with an older entry of the item's name, so the Trash exists to be
    // closed.
    writeFile(trashFolder() / "Notes.txt", "an older entry");
    test::giveToUnprivilegedUser(home());
    const fs::path item = work() / "Notes.txt";
    writeFile(item, "stays");
    struct Case {
        std::string what;
        fs::path closed;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"the item's folder", work(), "permission denied"},
        {"the Trash", trashFolder(),
         "not permission denied: \u201CNotes.txt\u201D couldn\u2019t be moved to the Trash because "
         "the Trash \u201C" +
             trashFolder().string() + "\u201D is not writable."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both open to the user, then one closed: as root, taken back by
        // root, which leaves the user only the rights of others.
        test::giveToUnprivilegedUser(work());
        test::giveToUnprivilegedUser(trashFolder());
        if (test::runsAsRoot()) {
            ASSERT_EQ(::chown(c.closed.c_str(), 0, 0), 0);
        }
        // 0755 leaves others read and search but no write, so the user can list the folder but not
        // add or remove entries.
        test::closeToUnprivilegedUser(c.closed, fs::perms(0755));
        // Snapshots hold no permissions, so this compares only the entries.
        const Snapshot before = snapshot(m_root);

        const std::string answer = test::runAsUnprivilegedUser([&] {
            const auto result = Trasher::moveToTrash(item, m_locations);
            if (result)
                return "moved to " + result->trashedPath.string();
            // Only a closed item folder counts as a permission denial; a closed Trash is reported
            // as the Trash's own fault, not writable.
            return Trasher::isPermissionDenied(result.error())
                       ? std::string("permission denied")
                       : "not permission denied: " + Trasher::localizedDescription(result.error());
        });

        EXPECT_EQ(answer, c.answer);
        // Reopened to the user with 0755, so the next case and the temporary folder's removal
        // start from an open folder.
        test::giveToUnprivilegedUser(c.closed);
        fs::permissions(c.closed, fs::perms(0755));
        EXPECT_EQ(snapshot(m_root), before);
        EXPECT_EQ(readFile(item), "stays");
    }
}

// An error of `code` in `domain` over `underlying`.
PlatformError chained(PlatformError::Domain domain, int code,
                      std::shared_ptr<const PlatformError> underlying = nullptr) {
    // Any domain but cocoa makes a POSIX error.
    PlatformError error = domain == PlatformError::Domain::cocoa ? PlatformError::cocoa(code)
                                                                 : PlatformError::posix(code);
    // The underlying error is shared, so chains can be built bottom-up by wrapping the lower
    // links.
    error.underlying = std::move(underlying);
    return error;
}

std::shared_ptr<const PlatformError> shared(PlatformError error) {
    return std::make_shared<const PlatformError>(std::move(error));
}

TEST(TrasherPermissionTest, APermissionDenialIsFoundAnywhereInTheChain) {
    using Domain = PlatformError::Domain;
    struct Case {
        std::string what;
        PlatformError error;
        bool denied;
    };
    // Cocoa 513 and POSIX EPERM or EACCES count at any depth; 257, ENOENT, and a code read in the
    // other domain, 13 as Cocoa or 513 as POSIX, do not.
    const std::vector<Case> cases = {
        {"Cocoa 513 alone", chained(Domain::cocoa, 513), true},
        {"POSIX EPERM", PlatformError::posix(EPERM), true},
        {"POSIX EACCES", PlatformError::posix(EACCES), true},
        {"a refused move", PlatformError::writing("/a/b", EACCES), true},
        {"a refused read, by its POSIX error", PlatformError::reading("/a/b", EPERM), true},
        {"EACCES two levels down",
         chained(Domain::cocoa, 512,
                 shared(chained(Domain::cocoa, 512, shared(PlatformError::posix(EACCES))))),
         true},
        {"Cocoa 257 alone (no permission to read)", chained(Domain::cocoa, 257), false},
        {"a missing item", PlatformError::writing("/a/b", ENOENT), false},
        {"no underlying error", chained(Domain::cocoa, 512), false},
        {"POSIX ENOENT", PlatformError::posix(ENOENT), false},
        {"13 in the Cocoa domain", chained(Domain::cocoa, 13), false},
        {"513 in the POSIX domain", chained(Domain::posix, 513), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Trasher::isPermissionDenied(c.error), c.denied);
        // The plain error and the same error wrapped as a TrashFailure must give the same answer.
        EXPECT_EQ(Trasher::isPermissionDenied(TrashFailure(c.error)), c.denied);
    }
    // A protected-path refusal is never a permission denial.
    EXPECT_FALSE(Trasher::isPermissionDenied(TrashFailure(TrashError::protectedPath("/"))));
}

TEST(TrasherPermissionTest, TheChainIsFollowedToItsEnd) {
    for (const int bottom : {EPERM, ENOENT}) {
        // Two thousand Cocoa 512 errors stacked over one POSIX error; only the bottom decides,
        // EPERM yes and ENOENT no.
        auto chain = shared(PlatformError::posix(bottom));
        for (int depth = 0; depth < 2000; ++depth)
            chain = shared(chained(PlatformError::Domain::cocoa, 512, chain));
        EXPECT_EQ(Trasher::isPermissionDenied(*chain), bottom == EPERM);
    }
}

} // namespace
} // namespace dustwick
