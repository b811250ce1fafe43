// SPDX-License-Identifier: MIT
#include "Platform/TrashFolder.h"

#include "Support/FileContents.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Lists only the entries directly inside `folder`, sorted because directory_iterator gives no
// fixed order, so tests can compare whole lists and count entries.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Everything below `folder`, links not followed: relative path → "(folder)",
// the link's target, or the file's contents.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Records each entry under its path relative to `folder`; the tests compare two snapshots to
    // prove that an open or a move created, removed or changed nothing.
    std::map<std::string, std::string> result;
    // recursive_directory_iterator does not descend through directory links by default, so a link
    // to `elsewhere` is recorded by its target text and the folder it points to is not walked
    // through it.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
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

// Each test gets its own temporary root holding `home` and `work`; items are made in `work` and
// moved into `home/.Trash`.
class TrashFolderTest : public ::testing::Test {
protected:
    // Only `home` and `work` are made here: the Trash is left missing so that the first `move` has
    // to create it.
    void SetUp() override {
        m_root = m_folder.path();
        fs::create_directories(home());
        fs::create_directories(work());
    }

    fs::path home() const { return m_root / "home"; }
    fs::path work() const { return m_root / "work"; }
    fs::path trash() const { return home() / ".Trash"; }

    // Moves `item` into the Trash of the home folder, created when missing;
    // answers the name it has there, or what failed.
    std::string move(const fs::path& item) const {
        // The Trash is opened again on every call, so a Trash replaced between calls is seen.
        const auto trashFolder = TrashFolder::open(home(), TrashFolder::Creation::whenMissing);
        // Each failure becomes text with its own prefix, so a failing EXPECT_EQ shows which step
        // failed and why instead of stopping the test.
        if (!trashFolder)
            return "fault: " + trashFolder.error().reason();
        const auto opened = ItemInFolder::open(item.parent_path(), item.filename());
        if (!opened)
            return std::string("cannot open: ") + std::strerror(opened.error().errnum);
        // On success, `moved` holds the name the item was given in the Trash, which can differ
        // from its old name.
        const auto moved = trashFolder->moveIn(*opened);
        if (!moved)
            return std::string("cannot move: ") + std::strerror(moved.error());
        return *moved;
    }

    test::TemporaryFolder m_folder;
    fs::path m_root;
};

TEST_F(TrashFolderTest, KeepsTheNameAndCreatesAPrivateTrash) {
    writeFile(work() / "Report.pdf", "new");

    EXPECT_EQ(move(work() / "Report.pdf"), "Report.pdf");

    EXPECT_FALSE(fs::exists(work() / "Report.pdf"));
    EXPECT_EQ(readFile(trash() / "Report.pdf"), "new");
    struct stat status {};
    ASSERT_EQ(stat(trash().c_str(), &status), 0);
    // The mask keeps the setuid, setgid and sticky bits, so any bit beyond owner read, write and
    // search fails.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(TrashFolderTest, TakesTheFirstFreeNumberedNameAndLeavesExistingEntriesAlone) {
    // 251 bytes plus ".txt" is 255 bytes. Adding " 2" needs two more bytes, so the stem is cut to
    // 249: 249 + 2 + 4 = 255.
    const std::string longStem(251, 'L');
    struct Case {
        std::string name;
        bool isFolder;
        std::vector<std::string> taken;
        std::string expected;
    };
    // The number goes before the last extension. "notes.my ext" gets its number at the very end,
    // like a name with no extension, and ".hidden" gets " 2" after the whole name. When only
    // "Report 2.pdf" is taken, the name is kept as it is.
    const std::vector<Case> cases = {
        {"Report.pdf", false, {"Report.pdf"}, "Report 2.pdf"},
        {"Report.pdf", false, {"Report.pdf", "Report 2.pdf"}, "Report 3.pdf"},
        {"Report.pdf", false, {"Report 2.pdf"}, "Report.pdf"},
        {"Foo.app", true, {"Foo.app"}, "Foo 2.app"},
        {"My App.app", true, {"My App.app", "My App 2.app"}, "My App 3.app"},
        {"archive.tar.gz", false, {"archive.tar.gz"}, "archive.tar 2.gz"},
        {"notes", false, {"notes"}, "notes 2"},
        {"notes.my ext", false, {"notes.my ext"}, "notes.my ext 2"},
        {".hidden", false, {".hidden"}, ".hidden 2"},
        // A name at the limit of 255 bytes: the number fits by shortening
        // the stem, never the extension.
        {longStem + ".txt", false, {longStem + ".txt"}, std::string(249, 'L') + " 2.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " -> " + c.expected);
        // The Trash is reset for every case so that no case sees entries left by an earlier one.
        fs::remove_all(trash());
        fs::create_directories(trash());
        for (const std::string& taken : c.taken) {
            // Each taken name is a folder holding a marker file, so a check can show that the
            // existing entry was left alone rather than overwritten.
            fs::create_directories(trash() / taken);
            writeFile(trash() / taken / "contents", "old " + taken);
        }
        const fs::path item = work() / c.name;
        if (c.isFolder) {
            fs::create_directories(item);
            writeFile(item / "contents", "new");
        } else {
            writeFile(item, "new");
        }

        EXPECT_EQ(move(item), c.expected);

        // symlink_status is used so that a link left behind at the old place would still count as
        // existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(item)));
        EXPECT_EQ(readFile(c.isFolder ? trash() / c.expected / "contents" : trash() / c.expected),
                  "new");
        for (const std::string& taken : c.taken)
            EXPECT_EQ(readFile(trash() / taken / "contents"), "old " + taken) << taken;
        // Exactly one entry is added: the moved item.
        EXPECT_EQ(namesIn(trash()).size(), c.taken.size() + 1);
    }
}

TEST_F(TrashFolderTest, MovesALinkAndNotItsTarget) {
    fs::create_directories(work() / "folder");
    writeFile(work() / "folder/contents", "kept");
    writeFile(work() / "target.txt", "kept");
    fs::create_directory_symlink("folder", work() / "folderLink");
    fs::create_symlink("target.txt", work() / "fileLink");
    fs::create_symlink("nowhere", work() / "dangling");

    // All three links, including the dangling one, must come back under their own names and must
    // still be links in the Trash.
    for (const char* name : {"folderLink", "fileLink", "dangling"}) {
        EXPECT_EQ(move(work() / name), name);
        EXPECT_TRUE(fs::is_symlink(trash() / name)) << name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(work() / name))) << name;
    }
    // The link text stays relative, as it was written; the targets in `work` are untouched.
    EXPECT_EQ(fs::read_symlink(trash() / "folderLink"), "folder");
    EXPECT_EQ(readFile(work() / "folder/contents"), "kept");
    EXPECT_EQ(readFile(work() / "target.txt"), "kept");
    EXPECT_EQ(namesIn(trash()), (std::vector<std::string>{"dangling", "fileLink", "folderLink"}));
}

TEST_F(TrashFolderTest, ATrashThatCannotBeUsedIsAFaultAndNothingIsMadeOrFollowed) {
    using Kind = TrashFault::Kind;
    // `elsewhere` is the target of the link cases. It lies outside `home` and is made again for
    // every case, so that a followed link would show up in the snapshot.
    const fs::path elsewhere = m_root / "elsewhere";
    struct Case {
        std::string what;
        fs::path home;
        TrashFolder::Creation creation;
        std::function<void()> arrange;
        Kind kind;
    };
    const auto whenMissing = TrashFolder::Creation::whenMissing;
    const std::vector<Case> cases = {
        {"no home folder", "", whenMissing, [] {}, Kind::noHome},
        {"a relative home folder", "home", whenMissing, [] {}, Kind::noHome},
        {"a missing home folder", m_root / "nobody", whenMissing, [] {}, Kind::noHome},
        {"a file for a home folder", m_root / "homeFile", whenMissing,
         [&] { writeFile(m_root / "homeFile", "x"); }, Kind::noHome},
        {"a missing Trash that is not to be made", home(), TrashFolder::Creation::never, [] {},
         Kind::missing},
        {"a file", home(), whenMissing, [&] { writeFile(trash(), "not a folder"); },
         Kind::notFolder},
        {"a link to a folder", home(), whenMissing,
         [&] { fs::create_directory_symlink(elsewhere, trash()); }, Kind::isLink},
        {"a link to a missing folder", home(), whenMissing,
         [&] { fs::create_directory_symlink(elsewhere / "missing", trash()); }, Kind::isLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(trash());
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        c.arrange();
        const auto before = snapshot(m_root);

        const auto opened = TrashFolder::open(c.home, c.creation);

        ASSERT_FALSE(opened);
        // The expected path is always `home / ".Trash"`. For the empty home folder this is
        // ".Trash", and the error number is 0.
        EXPECT_EQ(opened.error(), (TrashFault{c.kind, c.home / ".Trash", 0}));
        // Identical snapshots show that a failed open made no Trash and went through no link.
        EXPECT_EQ(snapshot(m_root), before);
    }
}

TEST_F(TrashFolderTest, EveryReasonNamesTheTrash) {
    using Kind = TrashFault::Kind;
    const fs::path trash = "/Users/ann/.Trash";
    // Each reason quotes the Trash path in curly quotes. The unreachable case adds the text of its
    // error number in parentheses.
    const std::vector<std::pair<TrashFault, std::string>> cases = {
        {{Kind::noHome, trash, 0}, "there is no home folder to hold the Trash"},
        {{Kind::missing, trash, 0}, "there is no Trash \u201C/Users/ann/.Trash\u201D"},
        {{Kind::isLink, trash, 0},
         "the Trash \u201C/Users/ann/.Trash\u201D is a symbolic link, which is never followed"},
        {{Kind::notFolder, trash, 0}, "the Trash \u201C/Users/ann/.Trash\u201D is not a folder"},
        {{Kind::notWritable, trash, 0}, "the Trash \u201C/Users/ann/.Trash\u201D is not writable"},
        {{Kind::unreachable, trash, EIO},
         "the Trash \u201C/Users/ann/.Trash\u201D cannot be opened (Input/output error)"},
        {{Kind::otherVolume, trash, 0},
         "it is on another volume and cannot be moved to this Trash \u201C/Users/ann/.Trash\u201D"},
    };
    for (const auto& [fault, reason] : cases)
        EXPECT_EQ(fault.reason(), reason);
}

} // namespace
} // namespace dustwick
