// SPDX-License-Identifier: MIT
#include "Platform/FilePath.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

// One row of the naming table: a path and what each of the three naming functions must answer for
// it.
struct NameCase {
    std::string path;
    std::string lastComponent;
    std::string extension;
    std::string withoutExtension;
};

TEST(FilePathTest, NamesAndExtensionsFollowTheFileURLRules) {
    const std::vector<NameCase> cases = {
        {"/Applications/Foo.app", "Foo.app", "app", "/Applications/Foo"},
        {"/Applications/Foo.app/", "Foo.app", "app", "/Applications/Foo"},
        {"archive.tar.gz", "archive.tar.gz", "gz", "archive.tar"},
        {".hidden", ".hidden", "", ".hidden"},
        {"/x/.tiff", ".tiff", "", "/x/.tiff"},
        {"scratch..tiff", "scratch..tiff", "tiff", "scratch."},
        {"Foo.", "Foo.", "", "Foo."},
        {"a.b/c", "c", "", "a.b/c"},
        {"My App.app", "My App.app", "app", "My App"},
        {"notes.my ext", "notes.my ext", "", "notes.my ext"},
        {"scratch///", "scratch", "", "scratch"},
        {"/a//b.txt", "b.txt", "txt", "/a/b"},
        {"/", "/", "", "/"},
        {"", "", "", ""},
        // A bidirectional control in the extension (here U+200E and U+202E)
        // means the name has none: it could disguise what the file is.
        {"/x/report.pd\u200Ef", "report.pd\u200Ef", "", "/x/report.pd\u200Ef"},
        {"invoice\u202Efdp.exe", "invoice\u202Efdp.exe", "exe", "invoice\u202Efdp"},
        {"/x/photo.jp\u2069g", "photo.jp\u2069g", "", "/x/photo.jp\u2069g"},
        {"/x/Caf\u00E9.d\u00E9j\u00E0", "Caf\u00E9.d\u00E9j\u00E0", "d\u00E9j\u00E0",
         "/x/Caf\u00E9"},
    };
    for (const NameCase& c : cases) {
        // Every case reports through the same three checks, so the trace names the path that
        // failed.
        SCOPED_TRACE("path \"" + c.path + "\"");
        EXPECT_EQ(FilePath::lastPathComponent(c.path), c.lastComponent);
        EXPECT_EQ(FilePath::pathExtension(c.path), c.extension);
        // The answer is an fs::path, so the expected string is wrapped in one before comparing.
        EXPECT_EQ(FilePath::deletingPathExtension(c.path), fs::path(c.withoutExtension));
    }
}

// Here the extension means what pathExtension answers. When there is one, " N" goes before it:
// "archive.tar.gz" becomes "archive.tar 2.gz". When there is none, as with ".hidden", "Foo." and
// "notes.my ext", the number goes at the end.
TEST(FilePathTest, TheNumberGoesBeforeTheExtensionOnlyWhenThereIsOne) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Report.pdf", "Report 2.pdf"},
        {"archive.tar.gz", "archive.tar 2.gz"},
        {"Notes", "Notes 2"},
        {".hidden", ".hidden 2"},
        {"Foo.", "Foo. 2"},
        {"notes.my ext", "notes.my ext 2"},
        {"My App.app", "My App 2.app"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(FilePath::numberedName(name, 2), expected) << name;
    // The number is written in full, with no padding or cap.
    EXPECT_EQ(FilePath::numberedName("Report.pdf", 10000), "Report 10000.pdf");
}

// `count` copies of `text`.
std::string repeated(const std::string& text, std::size_t count) {
    std::string result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// Each row shows the limit is 255 bytes. "Fits exactly" is 249 + 2 + 4 = 255. "One byte over" is
// 256, so one byte of the stem goes. " 10000" is four bytes longer than " 2", so 245 letters
// remain. Bytes are only ever taken from the end of the stem. The number and extension stay whole.
TEST(FilePathTest, ANumberedNameNeverPassesTheNameLimitAndKeepsNumberAndExtension) {
    const std::string e = "\u00E9";          // 2 bytes in UTF-8
    const std::string rocket = "\U0001F680"; // 4 bytes
    struct Case {
        std::string what;
        std::string name;
        std::uint64_t number;
        std::string expected;
    };
    // Worked rows: ".tar.gz" with 248 letters is 257 bytes, and the two excess bytes come off the
    // stem's end, leaving ".t". For "xyz" plus 62 four-byte characters, 251 + 5 = 256, so one
    // whole character goes, giving 252. For "s." plus 252 x, stem "s" plus " 2." plus the
    // extension is 256, so the whole name is numbered instead.
    const std::vector<Case> cases = {
        {"fits exactly", repeated("a", 249) + ".txt", 2, repeated("a", 249) + " 2.txt"},
        {"one byte over", repeated("a", 250) + ".txt", 2, repeated("a", 249) + " 2.txt"},
        {"at the limit", repeated("a", 251) + ".txt", 2, repeated("a", 249) + " 2.txt"},
        {"a longer number", repeated("a", 251) + ".txt", 10000, repeated("a", 245) + " 10000.txt"},
        {"no extension", repeated("b", 255), 3, repeated("b", 253) + " 3"},
        {"last extension only", repeated("c", 240) + ".tar.gz", 2,
         repeated("c", 240) + ".tar 2.gz"},
        {"last extension only, shortened", repeated("c", 248) + ".tar.gz", 2,
         repeated("c", 248) + ".t 2.gz"},
        // Whole characters go: a cut inside one would leave a broken
        // sequence (249 bytes of room: 124 two-byte characters fit).
        {"two-byte characters", repeated(e, 125) + ".txt", 2, repeated(e, 124) + " 2.txt"},
        {"four-byte characters", repeated(rocket, 62) + ".md", 2, repeated(rocket, 62) + " 2.md"},
        {"four-byte characters, shortened", "xyz" + repeated(rocket, 62) + ".md", 2,
         "xyz" + repeated(rocket, 61) + " 2.md"},
        {"an extension in another script", repeated("d", 240) + "." + repeated(e, 7), 2,
         repeated("d", 238) + " 2." + repeated(e, 7)},
        // Bytes that are not UTF-8 count one each.
        {"ill-formed bytes", repeated("\xFF", 251) + ".txt", 2, repeated("\xFF", 249) + " 2.txt"},
        {"a hidden name", "." + repeated("h", 254), 2, "." + repeated("h", 252) + " 2"},
        // Not one byte of the stem would fit beside this extension: the whole
        // name is numbered as one without.
        {"an extension that leaves no room", "s." + repeated("x", 252), 2,
         "s." + repeated("x", 251) + " 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string numbered = FilePath::numberedName(c.name, c.number);
        EXPECT_EQ(numbered, c.expected);
        // This bound is checked apart from the expected text, so a wrong row in the table still
        // cannot hide a name that is too long.
        EXPECT_LE(numbered.size(), FilePath::maximumNameLength);
    }
}

// A trailing slash is ignored, so "/a/b/" gives "/a". Repeated slashes collapse, so "//a//b" gives
// "/a". The root is its own parent, and a lone relative name has an empty parent.
TEST(FilePathTest, DeletingTheLastComponentKeepsTheRoot) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/a/b", "/a"},   {"/a/b/", "/a"}, {"/a", "/"}, {"/", "/"},
        {"//a//b", "/a"}, {"a/b", "a"},    {"a", ""},   {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(FilePath::deletingLastPathComponent(path), fs::path(expected)) << path;
}

// Only slashes at the end go. The inner "a//b" is kept as it is, and an all-slash path shrinks to
// "/" rather than to nothing.
TEST(FilePathTest, TrailingSlashesGoAndTheRootStays) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/a/b//", "/a/b"}, {"a//b/", "a//b"}, {"/a/b", "/a/b"}, {"///", "/"}, {"/", "/"}, {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FilePath::withoutTrailingSlashes(path), expected);
    }
}

TEST(FilePathTest, AChildNameIsTheTextAfterTheLastSlash) {
    const fs::path child = fs::path("/Library/Caches") / "com.acme.Editor";
    EXPECT_EQ(FilePath::childName(child), "com.acme.Editor");
    // The name is a view into child's own storage. "/Library/Caches/" is 16 characters, so it
    // starts at offset 16, and it is valid only while child lives.
    EXPECT_EQ(FilePath::childName(child).data(), child.native().data() + 16); // a view
    EXPECT_EQ(FilePath::childName("/Foo"), "Foo");
    EXPECT_EQ(FilePath::childName("Foo"), "Foo");
    // A path ending in a slash has an empty child name here.
    EXPECT_EQ(FilePath::childName("/x/"), "");
}

// "." and empty components are dropped. ".." removes the component before it but never climbs
// above the root ("/a/../../b" gives "/b"). A leading ".." on a relative path is kept.
TEST(FilePathTest, StandardizingIsLexical) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/bin/./grep", "/usr/bin/grep"},
        {"/../a", "/a"},
        {"/..", "/"},
        {"/a/../../b", "/b"},
        {"/a/b/..", "/a"},
        {"//a//b/", "/a/b"},
        {"/a/./", "/a"},
        {"/", "/"},
        {"../a", "../a"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(FilePath::standardized(path), fs::path(expected)) << path;

    // Nothing on the disk is consulted: a ".." after a link removes the link's
    // name, not a component of its target.
    test::TemporaryFolder folder;
    fs::create_directories(folder.path() / "real/inner");
    fs::create_directory_symlink(folder.path() / "real/inner", folder.path() / "link");
    // Following the link would give folder/real/x. The lexical answer drops "link" itself and
    // gives folder/x.
    EXPECT_EQ(FilePath::standardized(folder.path() / "link/../x"), folder.path() / "x");
}

// The fixture builds one of each kind of link: an absolute one ("absolute"), a relative one
// ("relative"), one to a file ("toFile"), one that climbs with ".." ("real/up"), a link to a link
// ("chain"), a two-link cycle, and one with no target.
class ResolvingSymlinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folder's own path may pass through links; the
        // expectations are written against its resolved form.
        m_base = fs::canonical(m_folder.path());
        fs::create_directories(m_base / "real/dir");
        std::ofstream(m_base / "real/dir/file") << "x";
        fs::create_directory_symlink(m_base / "real", m_base / "absolute");
        // A relative target is resolved against the folder holding the link, here m_base.
        fs::create_directory_symlink("real/dir", m_base / "relative");
        fs::create_symlink("real/dir/file", m_base / "toFile");
        // The link sits in m_base/real, so "../real/dir" leads back to m_base/real/dir.
        fs::create_directory_symlink("../real/dir", m_base / "real/up");
        fs::create_directory_symlink("absolute", m_base / "chain");
        fs::create_symlink("loopB", m_base / "loopA");
        fs::create_symlink("loopA", m_base / "loopB");
        fs::create_symlink("nowhere", m_base / "dangling");
    }

    test::TemporaryFolder m_folder;
    fs::path m_base;
};

// Chains are followed to the end: "chain" leads to "absolute", which leads to "real". A "." or a
// trailing slash in the input leaves no trace in the answer.
TEST_F(ResolvingSymlinksTest, ResolvesEveryComponentIncludingTheLast) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"absolute/dir/file", "real/dir/file"},
        {"relative/file", "real/dir/file"},
        {"toFile", "real/dir/file"},
        {"real/up/file", "real/dir/file"},
        {"chain/dir", "real/dir"},
        {"relative/./file/", "real/dir/file"},
        {"real/dir", "real/dir"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(FilePath::resolvingSymlinks(m_base / input), m_base / expected) << input;
}

// Each case has a component that cannot be examined: a missing name, a link with no target, a
// cycle, or a file used as a folder. The answer is then the standardized input with no link
// replaced, so even "absolute", which would resolve by itself, stays.
TEST_F(ResolvingSymlinksTest, AnswersTheStandardizedPathWhenAComponentCannotBeExamined) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The missing component makes the whole answer unresolved, including
        // the link before it.
        {"absolute/missing/x", "absolute/missing/x"},
        {"absolute//missing/./x/", "absolute/missing/x"},
        {"dangling", "dangling"},
        {"loopA/x", "loopA/x"},
        {"toFile/below", "toFile/below"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(FilePath::resolvingSymlinks(m_base / input), m_base / expected) << input;
}

// nullopt comes back for a "%" without two hex digits after it. It also comes back when the
// decoded bytes are not well-formed UTF-8 (cut short, overlong, a surrogate, above U+10FFFF), or
// when the raw input already holds such bytes. Encoded slash and NUL stay escaped in either hex
// case, so decoding never adds a separator or a terminator.
TEST(FilePathTest, PercentDecodingKeepsSlashAndNulEncodedAndRejectsBadInput) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", ""},
        {"/Applications/My%20App.app", "/Applications/My App.app"},
        {"Caf%C3%A9", "Caf\u00E9"},
        {"Caf\u00E9", "Caf\u00E9"},
        {"a%2Fb%2fc", "a%2Fb%2fc"},
        {"a%00b", "a%00b"},
        {"%25", "%"},
        {"100%", std::nullopt},
        {"%4", std::nullopt},
        {"%G1", std::nullopt},
        {"%FF", std::nullopt},
        {"%C3", std::nullopt},
        {"%C0%AF", std::nullopt},       // overlong "/"
        {"%ED%A0%80", std::nullopt},    // a surrogate
        {"%F4%90%80%80", std::nullopt}, // above U+10FFFF
        {"\xFF", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(FilePath::percentDecoded(text), expected) << text;
}

// Printable ASCII passes through, except that a backslash is doubled and an apostrophe becomes
// \x27. Every other byte, including each byte of a multibyte character, becomes \x and two
// lowercase hex digits. Space and "~" stay, while DEL (0x7f) is escaped.
TEST(FilePathTest, EscapedBytesKeepPrintableASCIIAndSpellOutEveryOtherByte) {
    const std::pair<std::string, std::string> cases[] = {
        {"/Users/ann/Library/Caches/com.example.tern",
         "/Users/ann/Library/Caches/com.example.tern"},
        {"Caf\xc3\xa9", "Caf\\xc3\\xa9"},
        {"Cafe\xcc\x81", "Cafe\\xcc\\x81"},
        {"bad\xffname", "bad\\xffname"},
        {"two\nlines\x1b[31m", "two\\x0alines\\x1b[31m"},
        {"back\\slash", "back\\\\slash"},
        {"it's", "it\\x27s"},
        {"\x7f~ ", "\\x7f~ "},
        {"", ""},
    };
    for (const auto& [path, escaped] : cases)
        EXPECT_EQ(FilePath::escapedBytes(path), escaped) << escaped;
}
} // namespace
} // namespace dustwick
