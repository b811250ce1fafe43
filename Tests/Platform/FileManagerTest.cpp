// SPDX-License-Identifier: MIT
#include "Platform/FileManager.h"

#include "Support/FileContents.h"
#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;
using ::testing::UnorderedElementsAreArray;

// A folder of many files, the target of links that a listing or a walk must
// not enter.
void makeLargeFolder(const fs::path& folder) {
    fs::create_directories(folder);
    // Two hundred entries, so that a listing or walk that followed a link into this folder would
    // show many extra items.
    for (int i = 0; i < 200; ++i)
        writeFile(folder / ("file" + std::to_string(i)), "x");
}

// Counts the entries of /proc/self/fd, which is Linux-specific. The iterator's own descriptor is
// counted too, but that offset is the same in every sample and cancels out in a difference of two
// counts.
std::size_t openDescriptorCount() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Each test works inside its own temporary folder, whose path SetUp copies into m_root before
// creating a "home" folder there.
class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = m_folder.path();
        fs::create_directories(m_root / "home");
    }

    test::TemporaryFolder m_folder;
    fs::path m_root;
};

// Listing

TEST_F(FileManagerTest, ListingLeavesOutHiddenEntriesAndListsLinksAsEntries) {
    const fs::path folder = m_root / "list";
    fs::create_directories(folder / "Sub Folder");
    writeFile(folder / "Sub Folder/inner", "x");
    writeFile(folder / "a.txt", "x");
    // Every name that starts with a dot is left out, including "._" files and ".DS_Store".
    writeFile(folder / ".hidden", "x");
    writeFile(folder / "._a.txt", "x");
    writeFile(folder / ".DS_Store", "x");
    makeLargeFolder(m_root / "large");
    // The link to the large folder is one entry of the listing; the folder's two hundred files
    // must not appear.
    fs::create_directory_symlink(m_root / "large", folder / "link");
    // A link to nothing is still listed, because links are listed as entries without being
    // followed.
    fs::create_symlink("nowhere", folder / "dangling");

    const auto contents = FileManager::contentsOfDirectory(folder);

    ASSERT_TRUE(contents) << contents.error().description;
    // Compared without order here; the order itself is checked in the next test.
    EXPECT_THAT(*contents, UnorderedElementsAreArray({folder / "Sub Folder", folder / "a.txt",
                                                      folder / "link", folder / "dangling"}));
}

TEST_F(FileManagerTest, ListingKeepsTheFileSystemsOrder) {
    const fs::path folder = m_root / "order";
    fs::create_directories(folder);
    // Unsorted names, including a capital, so a listing that sorted its result would differ from
    // the order the directory iterator yields.
    for (const char* name : {"kiwi", "apple", "Zebra", "mango", "banana", "cherry", "date", "fig",
                             "grape", "lemon", "lime", "nectarine", "orange", "papaya"})
        writeFile(folder / name, "x");

    std::vector<fs::path> directoryOrder;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        directoryOrder.push_back(entry.path());

    const auto contents = FileManager::contentsOfDirectory(folder);
    ASSERT_TRUE(contents) << contents.error().description;
    EXPECT_EQ(*contents, directoryOrder);
}

TEST_F(FileManagerTest, ListingFailuresCarryTheReadingError) {
    writeFile(m_root / "file", "x");
    // A missing path gives ENOENT. A regular file, or a path that passes through one, gives
    // ENOTDIR.
    const std::vector<std::pair<fs::path, int>> cases = {
        {m_root / "missing", ENOENT},
        {m_root / "file", ENOTDIR},
        {m_root / "file/below", ENOTDIR},
    };
    for (const auto& [path, errnum] : cases) {
        const auto contents = FileManager::contentsOfDirectory(path);
        ASSERT_FALSE(contents) << path;
        EXPECT_EQ(contents.error(), PlatformError::reading(path, errnum)) << path;
    }
    // Reading errors carry Cocoa codes: ENOENT maps to 260 and ENOTDIR to 256.
    EXPECT_TRUE(FileManager::contentsOfDirectory(m_root / "missing").error().isCocoa(260));
    EXPECT_TRUE(FileManager::contentsOfDirectory(m_root / "file").error().isCocoa(256));
}

TEST_F(FileManagerTest, ListingOrEmptyIsTheListingOrNothingWhenItFails) {
    writeFile(m_root / "list/a", "x");
    writeFile(m_root / "list/.hidden", "x");
    writeFile(m_root / "file", "x");

    // The same hidden-entry filtering as the plain listing applies, and every failure case yields
    // an empty vector instead of an error.
    EXPECT_EQ(FileManager::contentsOfDirectoryOrEmpty(m_root / "list"),
              std::vector<fs::path>{m_root / "list/a"});
    for (const fs::path& path : {m_root / "missing", m_root / "file", m_root / "file/below"})
        EXPECT_TRUE(FileManager::contentsOfDirectoryOrEmpty(path).empty()) << path;
}

TEST_F(FileManagerTest, ListingAFolderThatMayNotBeReadFailsWith257) {
    // The root is made reachable so that the unprivileged user can get as far as "closed", whose
    // 0700 mode then keeps that user out.
    test::makeReachable(m_root);
    const fs::path closed = m_root / "closed";
    fs::create_directories(closed);
    writeFile(closed / "inside", "x");
    test::closeToUnprivilegedUser(closed, fs::perms(0700));

    // The lambda's answer comes back as a string: "listed", "EACCES" for the exact reading error,
    // or "other" for any other failure.
    const std::string answer = test::runAsUnprivilegedUser([&] {
        const auto contents = FileManager::contentsOfDirectory(closed);
        if (contents)
            return std::string("listed");
        return std::string(contents.error() == PlatformError::reading(closed, EACCES) ? "EACCES"
                                                                                      : "other");
    });
    EXPECT_EQ(answer, "EACCES");
    // A denied read maps to Cocoa code 257.
    EXPECT_TRUE(PlatformError::reading(closed, EACCES).isCocoa(257));
}

TEST_F(FileManagerTest, ListingWithTheFolderPropertyDescribesLinksWithoutFollowingThem) {
    const fs::path folder = m_root / "typed";
    fs::create_directories(folder / "Sub Folder");
    writeFile(folder / "file", "x");
    writeFile(folder / ".hidden", "x");
    makeLargeFolder(m_root / "large");
    fs::create_directory_symlink(m_root / "large", folder / "folderLink");
    fs::create_symlink("nowhere", folder / "dangling");

    const auto contents = FileManager::contentsOfDirectoryWithFolderProperty(folder);

    ASSERT_TRUE(contents) << contents.error().description;
    // The folder flag is true only for a real folder. A link to a folder and a dangling link both
    // report false, since links are not followed.
    EXPECT_THAT(*contents, UnorderedElementsAreArray<DirectoryEntry>({
                               {folder / "Sub Folder", true},
                               {folder / "file", false},
                               {folder / "folderLink", false},
                               {folder / "dangling", false},
                           }));
    // The same children in the same order as the plain listing.
    std::vector<fs::path> urls;
    for (const DirectoryEntry& entry : *contents)
        urls.push_back(entry.url);
    // The entries match the plain listing in the same order; value() throws if that listing
    // failed.
    EXPECT_EQ(urls, FileManager::contentsOfDirectory(folder).value());

    const auto missing = FileManager::contentsOfDirectoryWithFolderProperty(m_root / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), PlatformError::reading(m_root / "missing", ENOENT));
}

// Walking

TEST_F(FileManagerTest, WalkVisitsEveryDescendantOnceInPreOrderWithoutFollowingLinks) {
    const fs::path root = m_root / "walk";
    fs::create_directories(root / "a/b");
    // Unlike the listing, the walk includes hidden entries, both files and folders.
    fs::create_directories(root / ".dot");
    writeFile(root / "a/b/c.txt", "x");
    writeFile(root / "a/.hidden", "x");
    writeFile(root / ".dot/inside", "x");
    makeLargeFolder(m_root / "large");
    fs::create_directory_symlink(m_root / "large", root / "a/link");
    fs::create_symlink("b/c.txt", root / "a/fileLink");
    fs::create_symlink("nowhere", root / "dangling");

    std::vector<std::string> order;
    std::map<std::string, ItemProperties> properties;
    std::vector<fs::path> errors;
    const auto result = FileManager::walk(
        root,
        [&](const fs::path& path, const ItemProperties& item) {
            const std::string relative = path.lexically_relative(root).string();
            order.push_back(relative);
            properties[relative] = item;
        },
        [&](const fs::path& path, const PlatformError&) { errors.push_back(path); });

    ASSERT_TRUE(result) << result.error().description;
    EXPECT_TRUE(errors.empty());
    // Links are visited as items, but the large folder behind "a/link" is not entered. Sibling
    // order follows the file system, so only membership is compared here.
    EXPECT_THAT(order, UnorderedElementsAreArray<std::string>({"a", "a/b", "a/b/c.txt", "a/.hidden",
                                                               "a/link", "a/fileLink", ".dot",
                                                               ".dot/inside", "dangling"}));
    // Pre-order: every item comes after the folder holding it.
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Top-level items have an empty parent and are skipped. A parent that was never visited
        // makes find return end(), whose index is never below i, so the expectation fails.
        const std::string parent = fs::path(order[i]).parent_path().string();
        if (parent.empty())
            continue;
        const auto parentAt = std::find(order.begin(), order.end(), parent);
        EXPECT_LT(parentAt - order.begin(), static_cast<std::ptrdiff_t>(i)) << order[i];
    }
    // Properties describe the link itself: a link to a folder is not a directory and a link to a
    // file is not a regular file.
    EXPECT_TRUE(properties["a/link"].isSymbolicLink);
    EXPECT_FALSE(properties["a/link"].isDirectory);
    EXPECT_TRUE(properties["a/fileLink"].isSymbolicLink);
    EXPECT_FALSE(properties["a/fileLink"].isRegularFile);
    EXPECT_TRUE(properties["a/b"].isDirectory);
    EXPECT_TRUE(properties["a/b/c.txt"].isRegularFile);
}

TEST_F(FileManagerTest, WalkRefusesARootThatIsNotAFolderBeforeVisitingAnything) {
    fs::create_directories(m_root / "folder/child");
    writeFile(m_root / "file", "x");
    fs::create_directory_symlink(m_root / "folder", m_root / "link");
    // With a trailing slash the system would follow the link if asked to.
    const std::vector<std::pair<fs::path, int>> cases = {
        {m_root / "link", ENOTDIR},
        {m_root / "link/", ENOTDIR},
        {m_root / "file", ENOTDIR},
        {m_root / "missing", ENOENT},
    };
    // Zero visits shows that the walk rejects the root before it reports anything. Even "link/"
    // must fail with ENOTDIR rather than be followed.
    for (const auto& [root, errnum] : cases) {
        int visits = 0;
        const auto result =
            FileManager::walk(root, [&](const fs::path&, const ItemProperties&) { ++visits; });
        ASSERT_FALSE(result) << root;
        EXPECT_EQ(result.error(), PlatformError::reading(root, errnum)) << root;
        EXPECT_EQ(visits, 0) << root;
    }
}

TEST_F(FileManagerTest, WalkReportsUnreadableFoldersAndGoesOn) {
    // Two unreadable folders at different depths among many siblings: a walk
    // that stopped at the first could not report the second.
    test::makeReachable(m_root);
    const fs::path root = m_root / "tree";
    std::set<std::string> expected;
    // Eight readable siblings, each holding one file, all of which the walk must visit.
    for (int i = 0; i < 8; ++i) {
        const std::string sibling = "sibling" + std::to_string(i);
        fs::create_directories(root / sibling);
        writeFile(root / sibling / "file", "x");
        expected.insert("visit " + sibling);
        expected.insert("visit " + sibling + "/file");
    }
    // One locked folder sits at the top level and one inside sibling3. Each is visited, because
    // its entry can be read in its parent, but its contents cannot be listed, so an error with
    // code 257 and underlying EACCES is expected instead of "secret".
    for (const char* locked : {"locked", "sibling3/locked"}) {
        fs::create_directories(root / locked);
        writeFile(root / locked / "secret", "x");
        test::closeToUnprivilegedUser(root / locked, fs::perms::none);
        expected.insert(std::string("visit ") + locked);
        expected.insert(std::string("error ") + locked + " 257 " + std::to_string(EACCES));
    }

    const std::string answer = test::runAsUnprivilegedUser([&] {
        // A set makes the comparison independent of visiting order; the lines are joined into one
        // string so they can be passed back from the unprivileged run.
        std::set<std::string> lines;
        const auto result = FileManager::walk(
            root,
            [&](const fs::path& path, const ItemProperties&) {
                lines.insert("visit " + path.lexically_relative(root).string());
            },
            [&](const fs::path& path, const PlatformError& error) {
                lines.insert("error " + path.lexically_relative(root).string() + " " +
                             std::to_string(error.code) + " " +
                             (error.underlying ? std::to_string(error.underlying->code) : "-"));
            });
        // A failed walk adds a line that the expected set never holds, so stopping early fails the
        // test.
        if (!result)
            lines.insert("failed " + result.error().description);
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    });

    std::string expectedText;
    for (const std::string& line : expected)
        expectedText += line + "\n";
    EXPECT_EQ(answer, expectedText);
}

TEST_F(FileManagerTest, WalkOfADeepTreeKeepsFewDescriptorsOpen) {
    // Deeper than any descriptor budget. Every level holds a folder between
    // two files (created before and after it, with names that differ from
    // level to level), so at some levels the listing goes on after the
    // folder and the walk must come back to a level whose descriptor it may
    // have closed.
    constexpr int depth = 300;
    const fs::path root = m_root / "deep";
    fs::path level = root;
    std::set<std::string> expected;
    std::string relative;
    int levelsWithEntriesAfterTheFolder = 0;
    // Builds a chain of 300 nested "d" folders, each holding a "before" file and an "after" file
    // whose names carry the level number.
    for (int i = 0; i < depth; ++i) {
        const std::string number = std::to_string(i);
        fs::create_directories(level);
        writeFile(level / ("before" + number), "x");
        fs::create_directory(level / "d");
        writeFile(level / ("after" + number), "x");
        for (const std::string& name : {"before" + number, std::string("d"), "after" + number})
            expected.insert(relative + name);
        // "d" is first or second in directory order exactly when at least one file at that level
        // is listed after it, so the walk must go back to that level after descending.
        if (fs::directory_iterator(level)->path().filename() == "d" ||
            std::next(fs::directory_iterator(level))->path().filename() == "d")
            ++levelsWithEntriesAfterTheFolder;
        relative += "d/";
        level /= "d";
    }
    // Without such a level, the test would not exercise returning to a level after descending.
    ASSERT_GT(levelsWithEntriesAfterTheFolder, 0);

    const std::size_t before = openDescriptorCount();
    std::size_t mostOpen = before;
    // A multiset, so that an item visited twice shows up as a mismatch against the expected set.
    std::multiset<std::string> visited;
    const auto result = FileManager::walk(
        root,
        [&](const fs::path& path, const ItemProperties&) {
            visited.insert(path.lexically_relative(root).string());
            // The count is sampled at every visit to catch the highest number of descriptors held
            // during the walk.
            mostOpen = std::max(mostOpen, openDescriptorCount());
        },
        [&](const fs::path& path, const PlatformError& error) {
            ADD_FAILURE() << path << ": " << error.description;
        });

    ASSERT_TRUE(result);
    EXPECT_EQ(visited, std::multiset<std::string>(expected.begin(), expected.end()));
    // At most 64 descriptors above the starting count, although the walk goes 300 levels deep.
    EXPECT_LE(mostOpen - before, 64u);
}

// Item properties

TEST_F(FileManagerTest, AllocatedSizeIsTheSpaceOnDiskNotTheLength) {
    const fs::path sparse = m_root / "sparse";
    {
        // Creates a file of 10,000,000 bytes that holds only one written 4096-byte block at offset
        // 5,000,000, so most of it is a hole.
        const int fd = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 10 * 1000 * 1000), 0);
        const std::string block(4096, 'x');
        ASSERT_EQ(pwrite(fd, block.data(), block.size(), 5 * 1000 * 1000), 4096);
        close(fd);
    }
    ASSERT_EQ(fs::file_size(sparse), 10u * 1000 * 1000);

    const auto properties = FileManager::itemProperties(sparse);
    ASSERT_TRUE(properties) << properties.error().description;
    EXPECT_TRUE(properties->isRegularFile);
    ASSERT_TRUE(properties->totalAllocatedSize);
    EXPECT_GE(*properties->totalAllocatedSize, 4096);
    // The allocated size counts at least the written block and far less than the length, so it is
    // measured as space on disk and not as file size.
    EXPECT_LT(*properties->totalAllocatedSize, 1000 * 1000);

    std::optional<std::int64_t> walked;
    // The walk reports the same allocated size for the file as a direct itemProperties query.
    ASSERT_TRUE(FileManager::walk(m_root, [&](const fs::path& path, const ItemProperties& item) {
        if (path == sparse)
            walked = item.totalAllocatedSize;
    }));
    EXPECT_EQ(walked, properties->totalAllocatedSize);
}

TEST_F(FileManagerTest, ItemPropertiesDescribeTheItemNotALinksTarget) {
    fs::create_directories(m_root / "folder");
    writeFile(m_root / "file", "x");
    fs::create_directory_symlink(m_root / "folder", m_root / "folderLink");
    fs::create_symlink("nowhere", m_root / "dangling");

    struct Case {
        std::string name;
        bool isDirectory, isRegularFile, isSymbolicLink;
    };
    // Both links describe themselves: neither the folder link nor the dangling link reports its
    // target's type.
    for (const Case& c : std::vector<Case>{{"folder", true, false, false},
                                           {"file", false, true, false},
                                           {"folderLink", false, false, true},
                                           {"dangling", false, false, true}}) {
        const auto properties = FileManager::itemProperties(m_root / c.name);
        ASSERT_TRUE(properties) << c.name;
        EXPECT_EQ(properties->isDirectory, c.isDirectory) << c.name;
        EXPECT_EQ(properties->isRegularFile, c.isRegularFile) << c.name;
        EXPECT_EQ(properties->isSymbolicLink, c.isSymbolicLink) << c.name;
    }
    const auto missing = FileManager::itemProperties(m_root / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), PlatformError::reading(m_root / "missing", ENOENT));
}

TEST_F(FileManagerTest, ExistenceAndFolderChecksFollowLinks) {
    fs::create_directories(m_root / "folder");
    writeFile(m_root / "file", "x");
    fs::create_directory_symlink(m_root / "folder", m_root / "folderLink");
    fs::create_symlink("file", m_root / "fileLink");
    fs::create_symlink("nowhere", m_root / "dangling");

    struct Case {
        std::string name;
        bool exists;
        std::optional<bool> isDirectory;
    };
    // These checks follow links: a link takes on its target's answer. A dangling link, a missing
    // path and a path through a file do not exist, and their folder check is unknown, an empty
    // optional.
    for (const Case& c : std::vector<Case>{{"folder", true, true},
                                           {"file", true, false},
                                           {"folderLink", true, true},
                                           {"fileLink", true, false},
                                           {"dangling", false, std::nullopt},
                                           {"missing", false, std::nullopt},
                                           {"file/below", false, std::nullopt}}) {
        EXPECT_EQ(FileManager::fileExists(m_root / c.name), c.exists) << c.name;
        EXPECT_EQ(FileManager::isDirectory(m_root / c.name), c.isDirectory) << c.name;
    }
    // A trailing slash is dropped, and the extension is kept in the display name.
    EXPECT_EQ(FileManager::displayName(m_root / "Foo.app/"), "Foo.app");
}

TEST_F(FileManagerTest, PermissionChecksAnswerForTheCurrentUser) {
    test::makeReachable(m_root);
    fs::create_directories(m_root / "closed/inner");
    // "closed" gets mode 0700 with the unprivileged user shut out of it, so that user cannot look
    // at "inner".
    test::closeToUnprivilegedUser(m_root / "closed", fs::perms(0700));
    writeFile(m_root / "rootsFile", "x");
    test::closeToUnprivilegedUser(m_root / "rootsFile", fs::perms(0644));
    writeFile(m_root / "ownFile", "x");
    test::giveToUnprivilegedUser(m_root / "ownFile");

    // Expected as the unprivileged user: the folder check on "inner" is unknown and the item seems
    // not to exist. That user cannot write the 0644 file that was closed to it, but can write the
    // file it was given.
    const std::string answer = test::runAsUnprivilegedUser([&] {
        std::string text;
        const auto folderAnswer = FileManager::isDirectory(m_root / "closed/inner");
        text += folderAnswer ? (*folderAnswer ? "folder " : "not-folder ") : "unknown ";
        text += FileManager::fileExists(m_root / "closed/inner") ? "exists " : "hidden ";
        text += FileManager::isWritable(m_root / "rootsFile") ? "writable " : "read-only ";
        text += FileManager::isWritable(m_root / "ownFile") ? "writable" : "read-only";
        return text;
    });
    EXPECT_EQ(answer, "unknown hidden read-only writable");
    // The same checks as root see through the permissions. Run by anybody
    // else, the tests' own user is the unprivileged one, closed out as well.
    if (test::runsAsRoot()) {
        EXPECT_EQ(FileManager::isDirectory(m_root / "closed/inner"), true);
        EXPECT_TRUE(FileManager::isWritable(m_root / "rootsFile"));
    }
}

} // namespace
} // namespace dustwick
