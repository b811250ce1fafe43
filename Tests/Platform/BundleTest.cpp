// SPDX-License-Identifier: MIT
#include "Platform/Bundle.h"

#include "Support/FileContents.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::writeFile;

// Wraps the given entries in a minimal XML property list with a dictionary at the top, the form
// these tests write as Info.plist.
std::string infoPlist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
           entries + "</dict>\n</plist>\n";
}

// One dictionary entry with CFBundleIdentifier as a string; identifierEntry("") gives an empty
// string value.
std::string identifierEntry(const std::string& identifier) {
    return "<key>CFBundleIdentifier</key><string>" + identifier + "</string>\n";
}

// Each test gets a fresh temporary folder; m_app is a Sample.app path inside it, and it depends on
// m_folder being declared, and so built, first.
class BundleTest : public ::testing::Test {
protected:
    test::TemporaryFolder m_folder;
    fs::path m_app = m_folder.path() / "Sample.app";
};

TEST_F(BundleTest, readsContentsInfoPlist) {
    writeFile(m_app / "Contents" / "Info.plist",
              infoPlist(identifierEntry("com.example.Sample") +
                        "<key>CFBundleName</key><string>Sample</string>\n"));
    const auto bundle = Bundle::open(m_app);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->url, m_app);
    EXPECT_EQ(bundle->bundleIdentifier, "com.example.Sample");
    EXPECT_EQ(*stringForKey(bundle->infoDictionary, "CFBundleName"), "Sample");
    // Exactly the two written entries, identifier and name, end up in the dictionary.
    EXPECT_EQ(bundle->infoDictionary.size(), 2u);
}

TEST_F(BundleTest, flatBundleUsesTopLevelInfoPlist) {
    writeFile(m_app / "Info.plist", infoPlist(identifierEntry("com.example.Flat")));
    // A Contents folder without an Info.plist does not hide the top-level one.
    fs::create_directories(m_app / "Contents");
    const auto bundle = Bundle::open(m_app);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->bundleIdentifier, "com.example.Flat");
}

// With both an inner and a top-level Info.plist present, the one under Contents is read.
TEST_F(BundleTest, contentsInfoPlistWinsOverTopLevelOne) {
    writeFile(m_app / "Contents" / "Info.plist", infoPlist(identifierEntry("com.example.Inner")));
    writeFile(m_app / "Info.plist", infoPlist(identifierEntry("com.example.Outer")));
    EXPECT_EQ(Bundle::open(m_app)->bundleIdentifier, "com.example.Inner");
}

// A Contents/Info.plist that exists but does not parse is still the one chosen: the bundle opens
// empty rather than reading the valid top-level file.
TEST_F(BundleTest, contentsInfoPlistThatIsBrokenDoesNotFallBack) {
    writeFile(m_app / "Contents" / "Info.plist", "<plist><dict>");
    writeFile(m_app / "Info.plist", infoPlist(identifierEntry("com.example.Outer")));
    const auto bundle = Bundle::open(m_app);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_TRUE(bundle->infoDictionary.empty());
    EXPECT_EQ(bundle->bundleIdentifier, std::nullopt);
}

// Every case still opens a bundle because the folder exists; only the dictionary and identifier
// come back empty, even when the plist's top level is an array.
TEST_F(BundleTest, folderWithoutUsableInfoPlistIsAnEmptyBundle) {
    struct Case {
        const char* name;
        std::string contents; // empty: no Info.plist at all
    };
    const Case cases[] = {
        {"missing", ""},
        {"malformed", "not a property list"},
        {"array at the top", "<plist><array><string>x</string></array></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path app = m_folder.path() / (std::string(c.name) + ".app");
        fs::create_directories(app / "Contents");
        // An empty contents string means no file is written, which gives the "missing" case.
        if (!c.contents.empty())
            writeFile(app / "Contents" / "Info.plist", c.contents);
        const auto bundle = Bundle::open(app);
        ASSERT_TRUE(bundle.has_value());
        EXPECT_TRUE(bundle->infoDictionary.empty());
        EXPECT_EQ(bundle->bundleIdentifier, std::nullopt);
    }
}

// Each case leaves exactly one entry in the dictionary yet no identifier: the identifier needs a
// string value that is not empty.
TEST_F(BundleTest, identifierOnlyWhenANonEmptyString) {
    struct Case {
        const char* name;
        std::string entry;
    };
    const Case cases[] = {
        {"empty string", identifierEntry("")},
        {"integer", "<key>CFBundleIdentifier</key><integer>7</integer>\n"},
        {"array", "<key>CFBundleIdentifier</key><array><string>com.x</string></array>\n"},
        {"absent", "<key>CFBundleName</key><string>Sample</string>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same Info.plist, so no case sees another's entry.
        writeFile(m_app / "Contents" / "Info.plist", infoPlist(c.entry));
        const auto bundle = Bundle::open(m_app);
        ASSERT_TRUE(bundle.has_value());
        EXPECT_EQ(bundle->infoDictionary.size(), 1u);
        EXPECT_EQ(bundle->bundleIdentifier, std::nullopt);
    }
}

// A plain file, a missing path and a link to a missing path all give nullopt; only an existing
// folder opens.
TEST_F(BundleTest, onlyFoldersOpen) {
    writeFile(m_folder.path() / "Plain.app", "a file, not a folder");
    EXPECT_EQ(Bundle::open(m_folder.path() / "Plain.app"), std::nullopt);
    EXPECT_EQ(Bundle::open(m_folder.path() / "Missing.app"), std::nullopt);
    fs::create_symlink(m_folder.path() / "Missing.app", m_folder.path() / "Dangling.app");
    EXPECT_EQ(Bundle::open(m_folder.path() / "Dangling.app"), std::nullopt);
}

// A link to a bundle folder opens through the link, and url keeps the path as given, not the link
// target.
TEST_F(BundleTest, linkToABundleFolderOpens) {
    writeFile(m_app / "Contents" / "Info.plist", infoPlist(identifierEntry("com.example.Sample")));
    const fs::path link = m_folder.path() / "Link.app";
    fs::create_directory_symlink(m_app, link);
    const auto bundle = Bundle::open(link);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->url, link);
    EXPECT_EQ(bundle->bundleIdentifier, "com.example.Sample");
}

// A second open after rewriting the plist must see the new identifier, so nothing read by an
// earlier open is reused.
TEST_F(BundleTest, everyOpenReadsTheDiskAgain) {
    const fs::path info = m_app / "Contents" / "Info.plist";
    writeFile(info, infoPlist(identifierEntry("com.example.Before")));
    ASSERT_EQ(Bundle::open(m_app)->bundleIdentifier, "com.example.Before");
    writeFile(info, infoPlist(identifierEntry("com.example.After")));
    EXPECT_EQ(Bundle::open(m_app)->bundleIdentifier, "com.example.After");
}

} // namespace
} // namespace dustwick
