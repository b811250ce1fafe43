// SPDX-License-Identifier: MIT
#include "Support/MacTree.h"

#include "Support/FileContents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

// The fixture builder is trusted by every other test, so what they rely on
// most is checked here against the disk directly, without the platform layer.
namespace dustwick::test {
namespace {

namespace fs = std::filesystem;

// Answers nullopt for an unset variable, so the later checks tell a variable left unset apart from
// one left empty.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Tree paths starting with ~ resolve under the fixture's home folder and those starting with /
// under its system root, while a path with neither prefix is refused with invalid_argument.
TEST(MacTree, TreePathsLieInTheHomeFolderOrUnderTheSystemRoot) {
    MacTree mac;
    EXPECT_EQ(mac.real("~/Library/Caches"), mac.home() / "Library/Caches");
    EXPECT_EQ(mac.real("/Library/Caches"), mac.systemRoot() / "Library/Caches");
    EXPECT_EQ(mac.real("~"), mac.home());
    EXPECT_EQ(mac.real("/"), mac.systemRoot());
    EXPECT_THROW(mac.real("Library/Caches"), std::invalid_argument);
    // A real path is taken as it is, but only inside the fixture.
    EXPECT_EQ(mac.folder(mac.home() / "Real"), mac.home() / "Real");
    EXPECT_THROW(mac.folder(fs::path("/tmp/outside-the-fixture")), std::invalid_argument);
}

TEST(MacTree, ItsLocationsNameItsFoldersAndTheEnvironmentIsLeftAlone) {
    // Trees live side by side while other threads work: only the value
    // points the engine into one.
    const auto homeBefore = environment("HOME");
    const auto rootBefore = environment("DUSTWICK_SYSTEM_ROOT");
    fs::path folder;
    {
        MacTree mac;
        // Kept past the tree's scope so that its removal can be checked once the tree is gone.
        folder = mac.fixtureFolder();
        const Locations locations = mac.locations();
        EXPECT_EQ(locations.home, mac.home());
        EXPECT_EQ(locations.systemPath("/Library/Caches"), mac.real("/Library/Caches"));
        EXPECT_EQ(environment("HOME"), homeBefore);
        EXPECT_EQ(environment("DUSTWICK_SYSTEM_ROOT"), rootBefore);
    }
    // Destroying the tree removes its whole fixture folder.
    EXPECT_FALSE(fs::exists(folder));
}

TEST(MacTree, WritesPropertyListsInTheAskedFormat) {
    MacTree mac;
    // No format is given, so this bundle shows the default: an XML Info.plist holding the bundle
    // ID as a string.
    const auto xml = mac.app("/Applications/X.app", {.bundleID = "com.acme.x"});
    const auto binary =
        mac.app("/Applications/B.app", {.bundleID = "com.acme.b", .format = PlistFormat::binary});
    const auto missing =
        mac.app("/Applications/M.app", {.bundleID = "com.acme.m", .format = PlistFormat::missing});

    const std::string xmlText = readFile(xml / "Contents/Info.plist");
    EXPECT_TRUE(xmlText.starts_with("<?xml")) << xmlText;
    EXPECT_NE(xmlText.find("<string>com.acme.x</string>"), std::string::npos) << xmlText;
    EXPECT_TRUE(readFile(binary / "Contents/Info.plist").starts_with("bplist00"));
    // The missing format still builds the Contents folder, only without Info.plist.
    EXPECT_TRUE(fs::is_directory(missing / "Contents"));
    EXPECT_FALSE(fs::exists(missing / "Contents/Info.plist"));
}

// The extra entry for CFBundleName overrides the value set through name, so the integer 42 is
// written and the string X is not.
TEST(MacTree, ExtraKeysReplaceTheNamedOnes) {
    MacTree mac;
    const auto app =
        mac.app("/Applications/X.app",
                {.bundleID = "com.acme.x", .name = "X", .extra = {{"CFBundleName", 42}}});
    const std::string text = readFile(app / "Contents/Info.plist");
    EXPECT_NE(text.find("<integer>42</integer>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<string>X</string>"), std::string::npos) << text;
}

// One parameter row: the bytes asked of file() and the bytes the file must then occupy on disk.
struct SizeCase {
    std::int64_t asked;
    std::int64_t allocated;
};

// Lets googletest print a row by its asked size in failure messages.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.asked << " bytes";
}

class MacTreeFileSize : public testing::TestWithParam<SizeCase> {};

TEST_P(MacTreeFileSize, AllocatesWholeBlocksOfRealBytes) {
    MacTree mac;
    const auto file = mac.file("~/Library/Caches/blob", GetParam().asked);
    struct stat status {};
    ASSERT_EQ(lstat(file.c_str(), &status), 0);
    // st_blocks counts 512-byte units, so this is the space actually allocated.
    EXPECT_EQ(status.st_blocks * 512, GetParam().allocated);
    // No holes: every allocated byte is written.
    EXPECT_EQ(status.st_size, GetParam().allocated);
}

// Sizes round up to whole 4096-byte blocks: 1 byte takes 4096, and 1,000,000 bytes need 245
// blocks, or 1,003,520 bytes; 0 stays 0, and exact multiples such as 3 MiB are unchanged.
INSTANTIATE_TEST_SUITE_P(Sizes, MacTreeFileSize,
                         testing::Values(SizeCase{0, 0}, SizeCase{1, 4096}, SizeCase{4096, 4096},
                                         SizeCase{8192, 8192}, SizeCase{1'000'000, 1'003'520},
                                         SizeCase{3 * 1024 * 1024, 3 * 1024 * 1024}));

// A link target written as a tree path is stored as its real fixture path, while a relative target
// is stored verbatim even though nothing named nowhere exists.
TEST(MacTree, LinksToTreePathsStayInTheTree) {
    MacTree mac;
    const auto toTree = mac.link("~/Library/Caches/apps", "/Applications");
    const auto relative = mac.link("~/Library/Caches/dangling", "nowhere");
    EXPECT_EQ(fs::read_symlink(toTree), mac.real("/Applications"));
    EXPECT_EQ(fs::read_symlink(relative), "nowhere");
}

// Creating a file where a link already stands throws instead of following the link, and the file
// it points to keeps its contents.
TEST(MacTree, NeverWritesThroughALink) {
    MacTree mac;
    const auto target = mac.file("~/target", "kept");
    mac.link("~/Library/Caches/link", "~/target");
    EXPECT_THROW(mac.file("~/Library/Caches/link", 4096), std::runtime_error);
    EXPECT_EQ(readFile(target), "kept");
}

// Rebuilding the same app with the missing format deletes the Info.plist that the first call
// wrote.
TEST(MacTree, MissingInfoPlistReplacesAnEarlierOne) {
    MacTree mac;
    mac.app("/Applications/X.app", {.bundleID = "com.acme.x"});
    const auto app = mac.app("/Applications/X.app", {.format = PlistFormat::missing});
    EXPECT_FALSE(fs::exists(app / "Contents/Info.plist"));
}

// The tree must not rely on folders it made earlier still existing: after ~/Library is deleted,
// both file() and folder() recreate the parents.
TEST(MacTree, RebuildsFoldersThatWereRemovedSinceTheyWereMade) {
    MacTree mac;
    mac.file("~/Library/Caches/com.acme/a", 0);
    fs::remove_all(mac.real("~/Library"));
    const auto again = mac.file("~/Library/Caches/com.acme/b", 4096);
    EXPECT_TRUE(fs::is_regular_file(again));
    EXPECT_TRUE(fs::is_directory(mac.folder("~/Library/Caches")));
    fs::remove_all(mac.real("~/Library"));
    EXPECT_TRUE(fs::is_directory(mac.folder("~/Library/Caches")));
}

} // namespace
} // namespace dustwick::test
