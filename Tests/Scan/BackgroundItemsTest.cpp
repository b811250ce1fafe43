// SPDX-License-Identifier: MIT
#include "Scan/BackgroundItems.h"

#include "Platform/FilePath.h"
#include "Platform/Utf8.h"
#include "Support/FileContents.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace dustwick {

// Readable failures: gtest prints records through this.
void PrintTo(const BackgroundItem& item, std::ostream* out) {
    *out << "{" << item.identifier << " | " << item.name << " | "
         << item.developer.value_or("(no developer)") << " | " << item.kind << " | "
         << (item.isEnabled ? "enabled" : "disabled") << " | "
         << (item.url ? item.url->string() : "(no url)") << " | "
         << item.parentIdentifier.value_or("(no parent)") << "}";
}

// Prints the item as above, followed by the reason's raw value.
void PrintTo(const StaleBackgroundItem& stale, std::ostream* out) {
    PrintTo(stale.item, out);
    *out << " " << rawValue(stale.reason);
}

namespace {

namespace fs = std::filesystem;
using test::readFile;
using Items = std::vector<BackgroundItem>;
using Identifiers = std::vector<std::string>;

// `DUSTWICK_TEST_DATA` is the test-data folder given at build time. The fixture holds sections for
// several users.
std::string fixture() {
    return readFile(fs::path(DUSTWICK_TEST_DATA) / "btm/several-users.txt");
}

// A record as the dump indents it, named `identifier`, with `extra` lines.
std::string record(const std::string& identifier, const std::string& extra = "") {
    // The UUID line comes first because it is the line that starts a new record. The leading
    // spaces mimic the dump's indentation, so every use also checks that keys are trimmed. `extra`
    // lines belong to the same record.
    return "  UUID: " + identifier + "-UUID\n       Name: " + identifier +
           "\n Identifier: " + identifier + "\n" + extra;
}

Identifiers identifiers(const Items& items) {
    Identifiers result;
    for (const BackgroundItem& item : items)
        result.push_back(item.identifier);
    return result;
}

// The fixture's records, section by section.
const BackgroundItem syncDaemon{"16.com.brightwater.syncd",
                                "com.brightwater.syncd",
                                "Brightwater Labs",
                                "legacy",
                                true,
                                fs::path("/Library/LaunchDaemons/com.brightwater.syncd.plist"),
                                "Brightwater Labs"};
// No developer, disabled, and without a parent: this shows that missing fields stay `std::nullopt`
// rather than empty strings.
const BackgroundItem backupDaemon{"16.com.tidepool.backupd",
                                  "com.tidepool.backupd",
                                  std::nullopt,
                                  "legacy",
                                  false,
                                  fs::path("/Library/LaunchDaemons/com.tidepool.backupd.plist"),
                                  std::nullopt};
// User 501's section in dump order. It includes two login items whose parents are the apps above
// them, and one item whose parent is not in the dump and which has no URL.
const Items user501Items{
    {"2.com.harborsoftware.notes", "Harbor Notes", "Harbor Software", "app", true,
     fs::path("/Applications/Harbor Notes.app"), "Harbor Software"},
    {"4.com.harborsoftware.notes.helper", "Harbor Notes Helper", "Harbor Software", "login", true,
     fs::path("/Applications/Harbor Notes.app/Contents/Library/LoginItems/Harbor Notes Helper.app"),
     "2.com.harborsoftware.notes"},
    {"2.net.quillbox.mac", "Quillbox", "Quillbox Ltd", "app", false,
     fs::path("/Applications/Quillbox.app"), std::nullopt},
    {"4.net.quillbox.mac.launcher", "Quillbox Launcher", "Quillbox Ltd", "login", false,
     fs::path("/Applications/Quillbox.app/Contents/Library/LoginItems/Quillbox Launcher.app"),
     "2.net.quillbox.mac"},
    {"4.io.pebblesync.agent", "Pebble Sync Agent", std::nullopt, "login", true, std::nullopt,
     "2.io.pebblesync"},
    {"8.com.tidepool.menu", "com.tidepool.menu", std::nullopt, "legacy", true,
     fs::path("/Users/alice/Library/LaunchAgents/com.tidepool.menu.plist"), std::nullopt},
};
// Appears only in user 502's section.
const BackgroundItem lantern{"2.org.lanternworks.lantern",
                             "Lantern",
                             "Lantern Works",
                             "app",
                             true,
                             fs::path("/Users/bob/Applications/Lantern.app"),
                             std::nullopt};

// The two daemons are returned for every uid, even an unknown one or -2, while each user's own
// records appear only for that user. The order of the results follows the dump.
TEST(BackgroundItemsTest, ReadsTheCallersAndTheSystemsSectionsOfARealisticDump) {
    const std::string dump = fixture();
    ASSERT_FALSE(dump.empty());

    Items expected{syncDaemon, backupDaemon};
    expected.insert(expected.end(), user501Items.begin(), user501Items.end());
    EXPECT_EQ(BackgroundItems::parse(dump, 501), expected);

    EXPECT_EQ(BackgroundItems::parse(dump, 502), (Items{syncDaemon, backupDaemon, lantern}));
    EXPECT_EQ(BackgroundItems::parse(dump, 503), (Items{syncDaemon, backupDaemon}));
    EXPECT_EQ(BackgroundItems::parse(dump, -2), (Items{syncDaemon, backupDaemon}));
}

TEST(BackgroundItemsTest, SectionHeadersAndRecordBoundaries) {
    struct Case {
        std::string what;
        std::string dump;
        Identifiers expected;
        // Defaults to 501 because most cases parse as that user.
        std::int64_t uid = 501;
    };
    // In the bare-header case, "c" still gets its name from the line after the second bare header,
    // because such a line neither ends a record nor switches sections. A header needs whitespace
    // between the id and the colon. The id must be a signed decimal that fits in 64 bits, is read
    // with at most one sign, and is never taken modulo 2^32. Sections 0 and -2 count for every
    // user but -1 does not. "developer" must be the whole first word of Type, and case matters.
    const std::vector<Case> cases = {
        {"records before the first header count",
         record("a") + "Records for UID 502 : X\n" + record("b"),
         {"a"}},
        {"an unreadable user id turns the section off until the next header",
         "Records for UID abc : X\n" + record("a") + "Records for UID 501 : X\n" + record("b"),
         {"b"}},
        {"a bare \"Records for UID\" is no header and ends no record",
         "Records for UID 502 : X\n" + record("a") + "Records for UID\n" + record("b") +
             "Records for UID 501 : X\nUUID: c\nIdentifier: c\nRecords for UID\nName: C\n",
         {"c"}},
        {"a colon in place of the id", "Records for UID : 501\n" + record("a"), {}},
        {"a colon stuck to the id", "Records for UID 501: X\n" + record("a"), {}},
        {"repeated spaces between words", "Records  for   UID    501 : X\n" + record("a"), {"a"}},
        {"a leading plus", "Records for UID +501 : X\n" + record("a"), {"a"}},
        {"leading zeros", "Records for UID 0501 : X\n" + record("a"), {"a"}},
        {"two signs", "Records for UID +-2 : X\n" + record("a"), {}},
        {"a minus alone", "Records for UID - : X\n" + record("a"), {}},
        {"past the 64-bit range", "Records for UID 18446744073709551617 : X\n" + record("a"), {}},
        {"the unsigned form of -2 is another user",
         "Records for UID 4294967294 : X\n" + record("a"),
         {}},
        {"root's and the shared section count for everyone",
         "Records for UID 0 : X\n" + record("a") + "Records for UID -2 : X\n" + record("b") +
             "Records for UID -1 : X\n" + record("c"),
         {"a", "b"},
         77},
        {"the largest user id",
         "Records for UID 9223372036854775807 : X\n" + record("a"),
         {"a"},
         std::numeric_limits<std::int64_t>::max()},
        {"the smallest user id",
         "Records for UID -9223372036854775808 : X\n" + record("a"),
         {"a"},
         std::numeric_limits<std::int64_t>::min()},
        {"a UUID line starts a record even without a blank line",
         "UUID: 1\nIdentifier: a\nName: A\nUUID: 2\nIdentifier: b\nName: B\n",
         {"a", "b"}},
        {"a repeated key replaces the earlier value",
         "UUID: 1\nIdentifier: a\nName: A\nIdentifier: b\n",
         {"b"}},
        {"records without an identifier or a name are dropped",
         "UUID: 1\nName: A\nUUID: 2\nIdentifier: b\nUUID: 3\nIdentifier: c\nName: (null)\n"
         "UUID: 4\nIdentifier:\nName: D\n" +
             record("e"),
         {"e"}},
        {"developer records are dropped, other words starting so are not",
         record("a", "Type: developer (0x20)\n") + record("b", "Type: developers\n") +
             record("c", "Type: Developer\n"),
         {"b", "c"}},
        {"lines without a colon and lines with an empty key are ignored",
         "UUID: 1\nIdentifier a2\nIdentifier: a\n: b\n   :Name\nName: A\n",
         {"a"}},
        {"nothing at all", "", {}},
        {"only blank lines", "\n\n \t \n", {}},
    };
    // `SCOPED_TRACE` puts the case description on any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(identifiers(BackgroundItems::parse(c.dump, c.uid)), c.expected);
    }
}

TEST(BackgroundItemsTest, FieldsAreTrimmedAndReadByTheirRules) {
    struct Case {
        std::string what;
        std::string lines;
        // The fields in the order the struct is built: identifier, name, developer, kind,
        // isEnabled, url, parentIdentifier.
        BackgroundItem expected;
    };
    // A missing Type gives the kind "item", and "login item (0x4)" keeps only its first word. Only
    // the word "enabled" switches an item on, so "disabled", which contains those letters, does
    // not. Each invalid sequence becomes one U+FFFD: "\xE2\x82\xAC\xC0" is a valid euro sign
    // followed by one stray byte.
    const std::vector<Case> cases = {
        {"no type, developer, disposition, URL or parent",
         "UUID: u\nIdentifier: a\nName: A\n",
         {"a", "A", std::nullopt, "item", false, std::nullopt, std::nullopt}},
        {"(null) values are empty",
         "UUID: u\nIdentifier: a\nName: A\nType: (null)\nDeveloper Name: (null)\n"
         "Parent Identifier: (null)\nURL: (null)\nDisposition: (null)\n",
         {"a", "A", std::nullopt, "item", false, std::nullopt, std::nullopt}},
        {"spaces and tabs around keys and values",
         " \t UUID:u\n\t  Identifier \t:\t com.x.y \n   Name   :   Foo  Bar  \t\n"
         "Developer Name:\tAcme Ltd\t\nType:   login item (0x4)\n",
         {"com.x.y", "Foo  Bar", "Acme Ltd", "login", false, std::nullopt, std::nullopt}},
        {"a value holding colons is split at the first",
         "UUID: u\nIdentifier: a:b\nName: Time: 12:00\nURL: file:///Volumes/x:y/A.app\n",
         {"a:b", "Time: 12:00", std::nullopt, "item", false, fs::path("/Volumes/x:y/A.app"),
          std::nullopt}},
        {"disabled is not enabled",
         "UUID: u\nIdentifier: a\nName: A\nDisposition: [disabled, allowed, visible] (0xa)\n",
         {"a", "A", std::nullopt, "item", false, std::nullopt, std::nullopt}},
        {"enabled anywhere in the disposition",
         "UUID: u\nIdentifier: a\nName: A\nDisposition: [allowed, enabled] (0x3)\n",
         {"a", "A", std::nullopt, "item", true, std::nullopt, std::nullopt}},
        {"bytes that are not UTF-8 become U+FFFD",
         "UUID: u\nIdentifier: a\xFF\nName: Caf\xC3\nDeveloper Name: \xE2\x82\xAC\xC0\n",
         {"a\uFFFD", "Caf\uFFFD", "\u20AC\uFFFD", "item", false, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BackgroundItems::parse(c.lines, 501), Items{c.expected});
    }
}

// The `url` the last record of `dump` gets.
std::optional<fs::path> urlOfLast(const std::string& dump) {
    // The "(no record)" marker tells a record that was dropped apart from a kept record that has
    // no URL, since both would otherwise compare as `std::nullopt`.
    const Items items = BackgroundItems::parse(dump, 501);
    if (items.empty())
        return fs::path("(no record)");
    return items.back().url;
}

TEST(BackgroundItemsTest, AbsoluteURLsAreFileURLsOrPlainPaths) {
    struct Case {
        std::string url;
        std::optional<fs::path> expected;
    };
    const std::vector<Case> cases = {
        {"file:///Applications/Foo.app/", "/Applications/Foo.app"},
        {"file:///Applications/Foo%20Bar.app/", "/Applications/Foo Bar.app"},
        {"file:///Applications/Caf%C3%A9.app", "/Applications/Caf\u00E9.app"},
        {"file://localhost/Applications/Foo.app", "/Applications/Foo.app"},
        {"file://LocalHost/Applications/Foo.app", "/Applications/Foo.app"},
        {"file:///Applications/./Old/../Foo.app", "/Applications/Foo.app"},
        {"file:///../../Foo.app", "/Foo.app"},
        {"file:///Applications/Foo.app?x=1#top", "/Applications/Foo.app"},
        {"file:///a%2Fb/Foo.app", "/a%2Fb/Foo.app"}, // an encoded slash stays in its name
        {"file:///a%00b", "/a%00b"},
        {"file:///", "/"},
        {"file://server/Applications/Foo.app", std::nullopt},
        {"file://", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file:///Foo%ZZ.app", std::nullopt},
        {"file:///Foo%4", std::nullopt},
        {"file:///Foo%FF.app", std::nullopt},
        {"file:///Foo\x01.app", std::nullopt},
        {std::string("file:///Foo\0.app", 16), std::nullopt},
        // Newer systems print a plain path: taken as it is, standardized.
        {"/Applications/Foo.app", "/Applications/Foo.app"},
        {"/Applications/Foo%20Bar.app", "/Applications/Foo%20Bar.app"},
        {"//Applications/./Foo.app/", "/Applications/Foo.app"},
        {"/Applications/../Foo.app", "/Foo.app"},
        {"/", "/"},
        {std::string("/Foo\0.app", 9), std::nullopt},
        {"/Caf\xC3.app", std::nullopt},
        // Neither: relative, and there is no parent.
        {"Applications/Foo.app", std::nullopt},
        {"file:/Applications/Foo.app", std::nullopt},
        {"FILE:///Applications/Foo.app", std::nullopt},
        {"http://example.com/Foo.app", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("URL: " + c.url);
        // Each URL is given to a lone record "a" with no parent, so a relative value has nothing
        // to stand on.
        EXPECT_EQ(urlOfLast(record("a", "URL: " + c.url + "\n")), c.expected);
    }
}

TEST(BackgroundItemsTest, ARelativeURLStandsOnItsParentsURL) {
    // The parent's URL is percent-encoded and ends in a slash, and the resolved child paths come
    // out without either.
    const std::string app = record("app", "URL: file:///Applications/Foo%20App.app/\n");
    const std::string child = "Parent Identifier: app\n";
    struct Case {
        std::string what;
        std::string dump;
        std::optional<fs::path> expected;
    };
    // A relative value is percent-decoded against the parent's URL, or kept as written when it
    // does not decode. Of two records sharing an identifier, the later one is the parent. A
    // developer record is dropped from the results yet still gives its URL. Resolution goes up one
    // level only, a record cannot be its own parent, and the parent must sit in a section that
    // counts for the uid.
    const std::vector<Case> cases = {
        {"a percent-encoded login item inside the bundle",
         app + record("child", child + "URL: Contents/Library/LoginItems/Foo%20Helper.app\n"),
         "/Applications/Foo App.app/Contents/Library/LoginItems/Foo Helper.app"},
        {"a parent printed as a plain path",
         record("app", "URL: /Applications/Foo App.app\n") +
             record("child", child + "URL: Contents/Library/LoginItems/Foo%20Helper.app\n"),
         "/Applications/Foo App.app/Contents/Library/LoginItems/Foo Helper.app"},
        {"dot components are removed",
         app + record("child", child + "URL: ./Contents/../Contents/Helper.app/\n"),
         "/Applications/Foo App.app/Contents/Helper.app"},
        {"a value that does not decode is used as written",
         app + record("child", child + "URL: Helper%ZZ.app\n"),
         "/Applications/Foo App.app/Helper%ZZ.app"},
        {"the later of two parents with one identifier",
         app + record("app", "URL: file:///Applications/Other.app\n") +
             record("child", child + "URL: Helper.app\n"),
         "/Applications/Other.app/Helper.app"},
        {"a parent that is a developer record still lends its URL",
         record("app", "Type: developer (0x20)\nURL: file:///Library/Vendor\n") +
             record("child", child + "URL: Helper.app\n"),
         "/Library/Vendor/Helper.app"},
        {"no parent in the dump", record("child", child + "URL: Helper.app\n"), std::nullopt},
        {"a parent without a URL",
         record("app", "URL: (null)\n") + record("child", child + "URL: Helper.app\n"),
         std::nullopt},
        {"a parent whose URL is relative itself (parents are not followed further)",
         app + record("middle", child + "URL: Contents\n") +
             record("child", "Parent Identifier: middle\nURL: Helper.app\n"),
         std::nullopt},
        {"a record naming itself as parent",
         record("self", "Parent Identifier: self\nURL: Helper.app\n"), std::nullopt},
        {"a parent in another user's section",
         "Records for UID 502 : X\n" + app + "Records for UID 501 : X\n" +
             record("child", child + "URL: Helper.app\n"),
         std::nullopt},
        {"a parent whose URL does not parse",
         record("app", "URL: file:///Foo%ZZ.app\n") + record("child", child + "URL: Helper.app\n"),
         std::nullopt},
        {"an absolute child URL ignores the parent",
         app + record("child", child + "URL: file:///Applications/Elsewhere.app\n"),
         "/Applications/Elsewhere.app"},
        {"a NUL in the relative value",
         app + record("child", child + std::string("URL: Help\0er.app\n", 17)), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(urlOfLast(c.dump), c.expected);
    }

    // The parent may come after its child: the map is built first.
    const Items items =
        BackgroundItems::parse(record("child", child + "URL: Helper.app\n") + app, 501);
    ASSERT_EQ(identifiers(items), (Identifiers{"child", "app"}));
    EXPECT_EQ(items[0].url, fs::path("/Applications/Foo App.app/Helper.app"));
}

// Whatever the text, every record that comes out keeps the promises of
// BackgroundItem: non-empty identifier and name, valid UTF-8, and a URL that
// is absolute, standardized and free of NUL.
void expectWellFormed(const Items& items) {
    for (const BackgroundItem& item : items) {
        EXPECT_FALSE(item.identifier.empty());
        EXPECT_FALSE(item.name.empty());
        // Developer records are dropped, so no kind can be "developer".
        EXPECT_NE(item.kind, "developer");
        EXPECT_FALSE(item.kind.empty());
        for (const std::string* text : {&item.identifier, &item.name, &item.kind})
            EXPECT_TRUE(Utf8::isValid(*text)) << *text;
        EXPECT_TRUE(Utf8::isValid(item.developer.value_or("")));
        EXPECT_TRUE(Utf8::isValid(item.parentIdentifier.value_or("")));
        if (item.url) {
            EXPECT_TRUE(item.url->is_absolute()) << *item.url;
            // A standardized URL stays the same when standardized again.
            EXPECT_EQ(FilePath::standardized(*item.url), *item.url);
            EXPECT_EQ(item.url->native().find('\0'), std::string::npos);
            EXPECT_TRUE(Utf8::isValid(item.url->native())) << *item.url;
        }
    }
}

TEST(BackgroundItemsTest, MangledDumpsStillGiveWellFormedRecords) {
    // Pieces of real dumps, cut, shuffled and mixed with noise.
    const std::string dump = fixture();
    std::vector<std::string> lines;
    std::istringstream stream(dump);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    // These extra lines are the cases most likely to break decoding or resolution: lone and
    // truncated escapes, overlong UTF-8, a bare header, colon-only lines, a climb above the root
    // and a NUL.
    lines.insert(lines.end(), {"URL: %", "URL: file:///%C3", "Records for UID", ":", "::::",
                               "URL: \xC0\xAF", "Parent Identifier: 2.com.harborsoftware.notes",
                               "URL: ../../../../../../..", std::string("Name: \0", 7)});

    // A fixed seed makes every run build the same 300 dumps, so any failure can be repeated.
    std::mt19937 random(20240607);
    for (int round = 0; round < 300; ++round) {
        std::string mangled;
        // Each dump has between 0 and 199 lines.
        const std::size_t count = random() % 200;
        for (std::size_t i = 0; i < count; ++i) {
            std::string line = lines[random() % lines.size()];
            // About one line in five gets one byte replaced by a random value, which can make it
            // invalid UTF-8 or a NUL.
            if (random() % 5 == 0 && !line.empty())
                line[random() % line.size()] = static_cast<char>(random() % 256);
            // About one line in seven is cut at a random length, possibly to nothing.
            if (random() % 7 == 0)
                line = line.substr(0, random() % (line.size() + 1));
            // About one line in nine loses its newline and runs into the next line.
            mangled += line + (random() % 9 == 0 ? "" : "\n");
        }
        SCOPED_TRACE(mangled);
        expectWellFormed(BackgroundItems::parse(mangled, 501));
    }

    // Large inputs: one line of a few megabytes, and many records.
    expectWellFormed(BackgroundItems::parse(std::string(4 << 20, ':'), 501));
    std::string many;
    // Every record names the one before it as parent. Record "0" names "-1", which does not exist,
    // so that record keeps its own absolute URL.
    for (int i = 0; i < 20000; ++i)
        many += record(std::to_string(i), "URL: file:///Applications/" + std::to_string(i) +
                                              ".app\nParent Identifier: " + std::to_string(i - 1) +
                                              "\n");
    const Items items = BackgroundItems::parse(many, 501);
    // All 20,000 records are kept, since each has an identifier and a name.
    EXPECT_EQ(items.size(), 20000u);
    expectWellFormed(items);
}

class BackgroundItemsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All files of a test live under this temporary root, and "home" stands in for the home
        // folder.
        m_root = m_folder.path();
        fs::create_directories(trash());
    }

    fs::path trash() const { return m_root / "home/.Trash"; }

    // A bundle folder at `path`.
    static void makeBundle(const fs::path& path) {
        // A folder with Contents/Info.plist, enough for a path to count as a present application.
        fs::create_directories(path / "Contents");
        std::ofstream(path / "Contents/Info.plist") << "<plist/>";
    }

    // An item pointing at `url`.
    static BackgroundItem pointingAt(const std::string& identifier,
                                     const std::optional<fs::path>& url) {
        // Identifier and name are the same, and the item is an enabled app with no developer and
        // no parent.
        return {identifier, identifier, std::nullopt, "app", true, url, std::nullopt};
    }

    // A tool that prints `output` and exits with `status`, when it is called
    // with the one argument "dumpbtm" (and fails otherwise).
    fs::path tool(const std::string& output, int status = 0) {
        const fs::path path = m_root / "sfltool";
        const fs::path text = m_root / "tool-output";
        // The output goes to a separate file in binary mode and is printed with `cat`, so any
        // bytes, including invalid UTF-8, reach the caller unchanged.
        std::ofstream(text, std::ios::binary) << output;
        // The script exits with 9 unless it gets exactly the single argument "dumpbtm". Output is
        // therefore only produced if `readDatabase` calls the tool that way.
        std::ofstream(path) << "#!/bin/sh\n[ \"$#\" = 1 ] && [ \"$1\" = dumpbtm ] || exit 9\n"
                            << "cat '" << text.string() << "'\nexit " << status << "\n";
        // `owner_all` includes the execute bit, so the script can be run.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    test::TemporaryFolder m_folder;
    fs::path m_root;
};

TEST_F(BackgroundItemsFolderTest, StaleItemsAreThoseMissingOrInTheTrash) {
    makeBundle(m_root / "Applications/Present.app");
    makeBundle(trash() / "Trashed.app");
    makeBundle(m_root / "home/.Trash2/Nearby.app");
    fs::create_symlink(m_root / "nowhere", m_root / "Applications/Dangling.app");
    fs::create_symlink(m_root / "Applications/Present.app", m_root / "Applications/Link.app");

    // Item 3 lies in the Trash but no longer exists, and it is reported as missing. An item
    // without a URL is never stale, and neither is the Trash folder itself. ".Trash2" only shares
    // a prefix with ".Trash", so it is not the Trash. A dangling link counts as missing, a link to
    // a present bundle does not, and a trailing slash still lies in the Trash.
    const Items items = {
        pointingAt("present", m_root / "Applications/Present.app"),
        pointingAt("missing", m_root / "Applications/Missing.app"),
        pointingAt("trashed", trash() / "Trashed.app"),
        pointingAt("goneFromTheTrash", trash() / "Emptied.app"),
        pointingAt("noURL", std::nullopt),
        pointingAt("theTrashItself", trash()),
        pointingAt("aSimilarName", m_root / "home/.Trash2/Nearby.app"),
        pointingAt("danglingLink", m_root / "Applications/Dangling.app"),
        pointingAt("link", m_root / "Applications/Link.app"),
        pointingAt("trailingSlash", fs::path((trash() / "Trashed.app").string() + "/")),
    };
    const std::vector<StaleBackgroundItem> expected = {
        {items[1], StaleReason::appMissing}, {items[2], StaleReason::appInTrash},
        {items[3], StaleReason::appMissing}, {items[7], StaleReason::appMissing},
        {items[9], StaleReason::appInTrash},
    };

    // The Trash, and the same folder given in another spelling.
    EXPECT_EQ(BackgroundItems::stale(items, trash()), expected);
    // "home/Library" was never created, so this spelling can only match once its dot components
    // are removed as text. The Trash path is therefore compared lexically rather than resolved on
    // disk.
    EXPECT_EQ(BackgroundItems::stale(items, fs::path(m_root / "home/./Library/../.Trash/")),
              expected);

    // Another Trash: nothing lies in it, so only what is missing is stale.
    const std::vector<StaleBackgroundItem> elsewhere =
        BackgroundItems::stale(items, m_root / "Elsewhere/.Trash");
    // With another folder as the Trash, item 2 counts as present because its bundle exists. Item 9
    // does too, since the same bundle is spelled with a trailing slash.
    EXPECT_EQ(elsewhere, (std::vector<StaleBackgroundItem>{{items[1], StaleReason::appMissing},
                                                           {items[3], StaleReason::appMissing},
                                                           {items[7], StaleReason::appMissing}}));
    EXPECT_TRUE(BackgroundItems::stale({}, trash()).empty());
}

TEST_F(BackgroundItemsFolderTest, ParsedChildItemsOfATrashedApplicationAreStale) {
    // The application went to the Trash with its login item inside.
    makeBundle(trash() / "Foo App.app/Contents/Library/LoginItems/Foo Helper.app");
    // The Trash path is used as written, so the percent-encoding in the test covers only "%20" in
    // the app's name.
    const std::string trashURL = "file://" + trash().string() + "/Foo%20App.app/";
    const Items items = BackgroundItems::parse(
        record("app", "URL: " + trashURL + "\n") +
            record("child", "Parent Identifier: app\nURL: "
                            "Contents/Library/LoginItems/Foo%20Helper.app\n") +
            record("orphan", "Parent Identifier: gone\nURL: Helper.app\n"),
        501);
    // The orphan is still parsed, but its parent is not in the dump, so it gets no URL.
    ASSERT_EQ(items.size(), 3u);

    // The child's URL resolves inside the trashed application and so lies in the Trash too. The
    // orphan, having no URL, is not stale.
    EXPECT_EQ(BackgroundItems::stale(items, trash()),
              (std::vector<StaleBackgroundItem>{{items[0], StaleReason::appInTrash},
                                                {items[1], StaleReason::appInTrash}}));
}

TEST_F(BackgroundItemsFolderTest, ReadsTheDatabaseThroughTheTool) {
    const std::string dump = fixture();
    const auto text = BackgroundItems::readDatabase(tool(dump));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, dump);
    // The text read through the tool parses to the same records as the fixture read directly.
    EXPECT_EQ(BackgroundItems::parse(*text, 501), BackgroundItems::parse(dump, 501));

    struct Case {
        std::string what;
        std::string output;
        int status;
    };
    // A non-zero exit, empty output, or output that is not valid UTF-8 each yield no text, even
    // though the first of these prints the whole fixture.
    const std::vector<Case> failures = {
        {"a failing tool", dump, 1},
        {"no output", "", 0},
        {"output that is not UTF-8", "Records for UID 501 : X\nName: Caf\xC3\n", 0},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BackgroundItems::readDatabase(tool(c.output, c.status)), std::nullopt);
    }
    EXPECT_EQ(BackgroundItems::readDatabase(m_root / "no-such-tool"), std::nullopt);
}

TEST(BackgroundItemsCallerTest, TheSudoUserWhenItIsANumberElseTheRealUser) {
    const auto real = static_cast<std::int64_t>(getuid());
    struct Case {
        std::map<std::string, std::string> environment;
        std::int64_t expected;
    };
    // SUDO_UID must be an optionally signed decimal with a single sign, no whitespace or letters,
    // that fits in 64 bits. Anything else falls back to `getuid()`. Other variables such as
    // SUDO_USER and UID are never consulted.
    const std::vector<Case> cases = {
        {{{"SUDO_UID", "501"}}, 501},
        {{{"SUDO_UID", "+501"}, {"USER", "root"}}, 501},
        {{{"SUDO_UID", "-2"}}, -2},
        {{}, real},
        {{{"SUDO_USER", "alice"}, {"UID", "501"}}, real},
        {{{"SUDO_UID", ""}}, real},
        {{{"SUDO_UID", "alice"}}, real},
        {{{"SUDO_UID", " 501"}}, real},
        {{{"SUDO_UID", "501 "}}, real},
        {{{"SUDO_UID", "5O1"}}, real},
        {{{"SUDO_UID", "0x1F5"}}, real},
        {{{"SUDO_UID", "--501"}}, real},
        {{{"SUDO_UID", "99999999999999999999"}}, real},
    };
    for (const Case& c : cases) {
        // The trace quotes the value so that leading or trailing spaces show up in a failure.
        SCOPED_TRACE(c.environment.count("SUDO_UID") ? "\"" + c.environment.at("SUDO_UID") + "\""
                                                     : "no SUDO_UID");
        EXPECT_EQ(BackgroundItems::callerUID(c.environment), c.expected);
    }
}

// A raw value is the case name exactly. Parsing is case-sensitive, does not trim, and answers
// `std::nullopt` for the empty string or an unknown word.
TEST(StaleReasonTest, RawValuesNameTheCases) {
    EXPECT_EQ(rawValue(StaleReason::appInTrash), "appInTrash");
    EXPECT_EQ(rawValue(StaleReason::appMissing), "appMissing");
    for (const StaleReason reason : allStaleReasons)
        EXPECT_EQ(staleReasonFromRawValue(rawValue(reason)), reason);
    for (const char* text : {"", "AppInTrash", "appMissing ", "missing"})
        EXPECT_EQ(staleReasonFromRawValue(text), std::nullopt) << text;
}

} // namespace
} // namespace dustwick
