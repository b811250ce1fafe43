// SPDX-License-Identifier: MIT
#include "Platform/ItemInFolder.h"

// The platform layer's own tests reach its internal pieces too: both ways
// of opening a folder without links must behave alike.
#include "Platform/PosixFiles.h"
#include "Support/FileContents.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::writeFile;

// The fixture's tree holds a file three folders deep, a file directly in "a", a relative link
// "a/linkToB" to "b", and an absolute link "linkToA" to "a".
class ItemInFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = m_folder.path();
        fs::create_directories(m_root / "a/b/c");
        writeFile(m_root / "a/b/c/item", "item");
        writeFile(m_root / "a/file", "a file");
        fs::create_directory_symlink("b", m_root / "a/linkToB");
        fs::create_directory_symlink(m_root / "a", m_root / "linkToA");
    }

    test::TemporaryFolder m_folder;
    fs::path m_root;
};

// The identity of what `descriptor` has open.
std::pair<dev_t, ino_t> identityOf(int descriptor) {
    // An item's identity is its device and inode pair. Taking it through a descriptor gives
    // whatever that descriptor actually has open.
    struct stat status {};
    EXPECT_EQ(fstat(descriptor, &status), 0);
    return {status.st_dev, status.st_ino};
}

std::pair<dev_t, ino_t> identityOf(const fs::path& path) {
    struct stat status {};
    // lstat describes a link itself rather than its target, so comparing with this overload shows
    // no link was followed.
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return {status.st_dev, status.st_ino};
}

// Both openers must agree case by case. A link at any step gives ELOOP, a file on the way or at
// the end gives ENOTDIR, and a relative path is refused with EINVAL before anything is opened.
TEST_F(ItemInFolderTest, AFolderIsOpenedWithoutFollowingALinkAtAnyStep) {
    using Open = std::function<tl::expected<FileDescriptor, int>(const fs::path&)>;
    const std::vector<std::pair<std::string, Open>> ways = {
        {"openat2 where the kernel has it", PosixFiles::openFolderWithoutLinks},
        {"one component at a time", PosixFiles::openFolderByComponents},
    };
    struct Case {
        std::string what;
        fs::path folder;
        int error; // 0: opens
    };
    const std::vector<Case> cases = {
        {"a plain folder", m_root / "a/b/c", 0},
        {"the root", "/", 0},
        {"a link in the middle", m_root / "a/linkToB/c", ELOOP},
        {"a link first", m_root / "linkToA/b", ELOOP},
        {"a link at the end", m_root / "a/linkToB", ELOOP},
        {"a file on the way", m_root / "a/file/c", ENOTDIR},
        {"a file at the end", m_root / "a/file", ENOTDIR},
        {"a missing folder", m_root / "a/missing", ENOENT},
        {"a relative path", "a/b", EINVAL},
    };
    for (const auto& [way, open] : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(way + ": " + c.what);
            const auto opened = open(c.folder);
            if (c.error != 0) {
                ASSERT_FALSE(opened);
                EXPECT_EQ(opened.error(), c.error) << std::strerror(opened.error());
                continue;
            }
            ASSERT_TRUE(opened) << std::strerror(opened.error());
            // Success is checked by identity, not by path: the descriptor must hold the very
            // folder found at that path.
            EXPECT_EQ(identityOf(opened->get()), identityOf(c.folder));
        }
    }
}

// Forty levels of 201 bytes each come to about 8,040 bytes beyond the root. Both openers must
// still reach the deepest folder.
TEST_F(ItemInFolderTest, AFolderPastPathMaxIsOpenedComponentByComponent) {
    // Forty folders of 200 characters: a path of about 8,000 bytes, which no
    // single system call takes.
    const std::string name(200, 'n');
    // Each level is made and opened relative to the descriptor of the level above, because the
    // full path would be too long for any one call. At the end, current holds the deepest folder.
    FileDescriptor current(::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    fs::path deep = m_root;
    for (int level = 0; level < 40; ++level) {
        ASSERT_EQ(mkdirat(current.get(), name.c_str(), 0755), 0);
        current = FileDescriptor(openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_TRUE(current.isValid());
        deep /= name;
    }
    ASSERT_GT(deep.native().size(), static_cast<std::size_t>(PATH_MAX));

    for (const auto open :
         {&PosixFiles::openFolderWithoutLinks, &PosixFiles::openFolderByComponents}) {
        const auto opened = open(deep);
        ASSERT_TRUE(opened) << std::strerror(opened.error());
        // The descriptor kept while building is the reference, since the deep path itself cannot
        // be passed to lstat.
        EXPECT_EQ(identityOf(opened->get()), identityOf(current.get()));
    }
}

// The named item is described as it is, without being followed. A link reports its own inode, and
// identityThroughLinks gives its target's identity, or nullopt when there is no target. A link to
// a folder does not count as a folder.
TEST_F(ItemInFolderTest, TheItemIsDescribedNotFollowed) {
    fs::create_symlink("item", m_root / "a/b/c/link");
    fs::create_symlink("nowhere", m_root / "a/b/c/dangling");

    const auto file = ItemInFolder::open(m_root / "a/b/c", "item");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isRegularFile());
    EXPECT_FALSE(file->isSymbolicLink());
    EXPECT_EQ(file->identity().inode, identityOf(m_root / "a/b/c/item").second);
    EXPECT_EQ(file->identityThroughLinks(), file->identity());

    const auto link = ItemInFolder::open(m_root / "a/b/c", "link");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isSymbolicLink());
    EXPECT_EQ(link->identity().inode, identityOf(m_root / "a/b/c/link").second);
    EXPECT_EQ(link->identityThroughLinks(), file->identity());

    const auto dangling = ItemInFolder::open(m_root / "a/b/c", "dangling");
    ASSERT_TRUE(dangling);
    EXPECT_TRUE(dangling->isSymbolicLink());
    EXPECT_EQ(dangling->identityThroughLinks(), std::nullopt);

    const auto folder = ItemInFolder::open(m_root / "a", "linkToB");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isSymbolicLink());
    EXPECT_FALSE(folder->isDirectory());
}

// A failure names its step and its errno. The folder is opened first, so a bad folder fails at
// Step::folder. A name must be exactly one real component: empty, ".", "..", or anything
// containing "/" gives EINVAL at Step::item.
TEST_F(ItemInFolderTest, AFailureSaysWhichStepFailed) {
    using Step = ItemInFolder::OpenError::Step;
    struct Case {
        std::string what;
        fs::path folder;
        std::string name;
        ItemInFolder::OpenError error;
    };
    const std::vector<Case> cases = {
        {"a link on the way", m_root / "a/linkToB/c", "item", {Step::folder, ELOOP}},
        {"a missing folder", m_root / "missing", "item", {Step::folder, ENOENT}},
        {"a relative folder", "a/b/c", "item", {Step::folder, EINVAL}},
        {"a missing item", m_root / "a/b/c", "missing", {Step::item, ENOENT}},
        {"an empty name", m_root / "a/b/c", "", {Step::item, EINVAL}},
        {"the folder itself", m_root / "a/b/c", ".", {Step::item, EINVAL}},
        {"its parent", m_root / "a/b/c", "..", {Step::item, EINVAL}},
        {"two components", m_root / "a/b", "c/item", {Step::item, EINVAL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto opened = ItemInFolder::open(c.folder, c.name);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error(), c.error) << std::strerror(opened.error().errnum);
    }
}

TEST_F(ItemInFolderTest, TheOpenFolderStaysTheOneReachedWhateverHappensToItsPath) {
    const auto item = ItemInFolder::open(m_root / "a/b/c", "item");
    ASSERT_TRUE(item);
    // The path now leads elsewhere: the folder moved, and a link in its place
    // leads to a folder holding another "item".
    fs::rename(m_root / "a/b/c", m_root / "a/b/moved");
    fs::create_directories(m_root / "elsewhere");
    writeFile(m_root / "elsewhere/item", "another");
    fs::create_directory_symlink(m_root / "elsewhere", m_root / "a/b/c");

    struct stat status {};
    // The item keeps its folder's descriptor. Looking up its name there, without following links,
    // still finds the original file now at "a/b/moved/item", not the new "item" the path now leads
    // to.
    ASSERT_EQ(fstatat(item->folder(), item->name().c_str(), &status, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(status.st_ino, item->identity().inode);
    EXPECT_EQ(status.st_ino, identityOf(m_root / "a/b/moved/item").second);
}

} // namespace
} // namespace dustwick
