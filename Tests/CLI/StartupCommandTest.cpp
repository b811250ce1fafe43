// SPDX-License-Identifier: MIT
// `startup`, run end to end on dumps and compared with the library.
#include "CliMacTree.h"
#include "CliProcess.h"
#include "Protocol/HelperProtocol.h"
#include "Scan/BackgroundItems.h"
#include "Support/ChildProcess.h"
#include "Support/HelperDaemonProcess.h"
#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::CliMacTree;
using test::runCli;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

#ifndef DUSTWICK_TEST_HELPER
#error "DUSTWICK_TEST_HELPER must name the test variant of the daemon"
#endif

// Turns an absent optional into JSON null and a present one into its string, so that optional
// fields can be compared directly with the CLI's JSON.
json optionalText(const std::optional<std::string>& text) {
    return text ? json(*text) : json(nullptr);
}

// Requires exactly seven keys, so an extra or missing field in the CLI's JSON fails even when the
// seven checked ones match the library's BackgroundItem; the URL is compared as its path string,
// or null when absent.
void expectSameItem(const json& entry, const BackgroundItem& item) {
    EXPECT_EQ(entry.size(), 7u) << entry;
    EXPECT_EQ(entry.at("identifier"), item.identifier);
    EXPECT_EQ(entry.at("name"), item.name);
    EXPECT_EQ(entry.at("developer"), optionalText(item.developer));
    EXPECT_EQ(entry.at("kind"), item.kind);
    EXPECT_EQ(entry.at("isEnabled"), item.isEnabled);
    EXPECT_EQ(entry.at("url"), item.url ? json(item.url->string()) : json(nullptr));
    EXPECT_EQ(entry.at("parentIdentifier"), optionalText(item.parentIdentifier));
}

// Reads the file in binary, so the library parses the same bytes the CLI is given.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One application present, one in the Trash, one gone, one login item inside
// the trashed one (a path relative to its parent, percent-encoded).
std::string dumpFor(const test::MacTree& mac) {
    const auto url = [&](std::string_view treePath) {
        std::string text = "file://";
        for (const char c : mac.real(treePath).string())
            text += c == ' ' ? std::string("%20") : std::string(1, c);
        return text + "/";
    };
    // Only the UID 501 section should count when --uid 501 is given, so the UID 502 record tests
    // that other users' sections are skipped. Record #3's URL is relative and already
    // percent-encoded, and it names #2 as its parent.
    return "Records for UID 501 : X\n"
           " #1:\n UUID: 1\n Name: Tern\n Developer Name: Example Co\n Type: app (0x2)\n"
           " Disposition: [enabled, allowed] (0x3)\n Identifier: 2.com.example.tern\n URL: " +
           url("/Applications/Tern.app") +
           "\n"
           " #2:\n UUID: 2\n Name: Old Writer\n Developer Name: (null)\n Type: app (0x2)\n"
           " Disposition: [disabled, allowed] (0x2)\n Identifier: 2.com.example.writer\n URL: " +
           url("~/.Trash/Old Writer.app") +
           "\n"
           " #3:\n UUID: 3\n Name: Old Writer Helper\n Type: login item (0x4)\n"
           " Disposition: [enabled] (0x1)\n Identifier: 4.com.example.writer.helper\n"
           " URL: Contents/Library/LoginItems/Old%20Writer%20Helper.app\n"
           " Parent Identifier: 2.com.example.writer\n"
           " #4:\n UUID: 4\n Name: Gone Sync\n Type: legacy agent (0x10008)\n"
           " Disposition: [enabled] (0x1)\n Identifier: 8.com.example.sync\n"
           " URL: " +
           url("~/Library/LaunchAgents/com.example.sync.plist") +
           "\n"
           "Records for UID 502 : Y\n"
           " #1:\n UUID: 5\n Name: Someone Else\n Type: app (0x2)\n Identifier: "
           "2.com.example.other\n";
}

// Builds a home and system tree with one installed application and one trashed application, plus a
// dump whose URLs point into that tree.
class StartupCommandTest : public testing::Test {
protected:
    // Only the two application bundles are created; the launch agent plist that record #4 points
    // to is never written, which is what leaves Gone Sync with nothing behind it.
    void SetUp() override {
        mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
        mac.app("~/.Trash/Old Writer.app", {.bundleID = "com.example.writer"});
        // The dump is written inside the fixture's home, so the --dump paths used by the tests are
        // real files there.
        dumpPath = mac.file("~/dump.txt", dumpFor(mac));
    }

    CliMacTree mac;
    fs::path dumpPath;
};

// The CLI and the library read the same dump, and the CLI's JSON must repeat the library's items
// and stale list entry by entry, in the same order.
TEST_F(StartupCommandTest, jsonCarriesTheLibrarysItemsAndStaleOnes) {
    const auto result = runCli({"--json", "startup", "--dump", dumpPath.string(), "--uid", "501"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();

    // The library's own result is the reference, so the test only has to know the fixture's
    // counts, not every field.
    const auto items = BackgroundItems::parse(readFile(dumpPath), 501);
    // Staleness depends on which folder counts as the Trash; here it is the fixture's own, as it
    // is for the CLI when --trash is not given.
    const auto stale = BackgroundItems::stale(items, mac.locations().trashFolder());
    ASSERT_EQ(items.size(), 4u);
    // Four items come from the UID 501 section. Three are stale: the trashed Old Writer, the
    // helper inside it, and Gone Sync, whose plist is missing.
    ASSERT_EQ(stale.size(), 3u); // the fixture is what the test thinks it is
    // Exactly three top-level keys: total, items and stale.
    EXPECT_EQ(document.size(), 3u);
    EXPECT_EQ(document.at("total"), 4);
    ASSERT_EQ(document.at("items").size(), items.size());
    for (std::size_t index = 0; index < items.size(); ++index)
        expectSameItem(document.at("items")[index], items[index]);
    ASSERT_EQ(document.at("stale").size(), stale.size());
    // Each stale entry holds only the item and its reason, and the reason is the library enum's
    // raw value.
    for (std::size_t index = 0; index < stale.size(); ++index) {
        const auto& entry = document.at("stale")[index];
        EXPECT_EQ(entry.size(), 2u);
        expectSameItem(entry.at("item"), stale[index].item);
        EXPECT_EQ(entry.at("reason"), rawValue(stale[index].reason));
    }
    // Tern is not stale, so the first stale entry is Old Writer, which was found in the Trash.
    EXPECT_EQ(document.at("stale")[0].at("reason"), "appInTrash");
    // The login item's URL is decoded inside its parent.
    EXPECT_EQ(document.at("items")[2].at("url"),
              mac.real("~/.Trash/Old Writer.app/Contents/Library/LoginItems/Old Writer Helper.app")
                  .string());
}

// "-" as the dump path makes the CLI read the dump from standard input; --trash replaces the Trash
// folder that staleness is judged against.
TEST_F(StartupCommandTest, readsTheDumpFromStandardInputAndTakesAnotherTrash) {
    // An empty folder used as the Trash, so nothing in the fixture lies inside it.
    const auto elsewhere = mac.folder("~/Elsewhere");
    const auto result =
        runCli({"--json", "startup", "--dump", "-", "--uid", "501", "--trash", elsewhere.string()},
               {.input = readFile(dumpPath)});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    // Outside that Trash the trashed application still exists: not stale.
    std::vector<std::string> staleNames;
    // Only the names are collected, so the check depends on which items are stale and in what
    // order, not on their other fields.
    for (const auto& entry : document.at("stale"))
        staleNames.push_back(entry.at("item").at("name"));
    // Old Writer drops out because its bundle is no longer inside the given Trash; the helper and
    // Gone Sync are still reported, in dump order.
    EXPECT_THAT(staleNames, testing::ElementsAre("Old Writer Helper", "Gone Sync"));
}

// The text form shows one row per stale item: on or off from isEnabled, the padded name, a short
// kind and a reason in words, followed by a summary count.
TEST_F(StartupCommandTest, textListsTheStaleItemsWithTheirReasons) {
    const auto result = runCli({"startup", "--dump", dumpPath.string(), "--uid", "501"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_THAT(result.out, StartsWith("Startup items\n"));
    // Old Writer's disposition is disabled, so its row starts with "off".
    EXPECT_THAT(result.out, HasSubstr("off  Old Writer         app     Its app is in the Trash\n"));
    // The kind "legacy agent" is shown as "legacy" in this column.
    EXPECT_THAT(result.out, HasSubstr("on   Gone Sync          legacy  Its app is gone\n"));
    // The summary counts 3 stale items out of the 4 in the user's section.
    EXPECT_THAT(result.out, HasSubstr("3 of 4 items. Harmless — nothing behind them can launch"));
}

// A dump that cannot be read gives exit status 2, nothing on standard output and the system's
// error text in the message, both for a missing path and for a directory.
TEST_F(StartupCommandTest, aDumpThatCannotBeReadIsRefusedWithTwo) {
    for (const auto& [file, reason] :
         {std::pair{mac.real("~/missing.txt").string(), "No such file or directory"},
          std::pair{mac.home().string(), "Is a directory"}}) {
        // No --uid is given, so the read failure is what is reported.
        const auto result = runCli({"--json", "startup", "--dump", file});
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_EQ(result.err,
                  "dustwick-cli: startup: cannot read the dump '" + file + "': " + reason + "\n");
    }
}

// A dump is read up to the size of the largest reply the daemon may send,
// and no further: more than that, or a file that never ends, is unreadable
// input, refused before anything else.
TEST_F(StartupCommandTest, aDumpLargerThanTheLimitIsRefusedWithTwo) {
    // Sparse, so that the file takes no room on the disk.
    const fs::path large = mac.file("~/large.txt", std::int64_t{0});
    // One byte more than the largest reply the daemon may send.
    fs::resize_file(large, HelperProtocol::maximumReplySize + 1);
    // /dev/zero never reaches an end, so the CLI can only refuse it if it stops reading at the
    // limit.
    for (const std::string& file : {large.string(), std::string("/dev/zero")}) {
        const auto result = runCli({"--json", "startup", "--dump", file});
        EXPECT_EQ(result.exitStatus, 2) << file;
        EXPECT_THAT(result.out, IsEmpty()) << file;
        // The limit is written as 64 MiB in the message, checked word for word.
        EXPECT_EQ(result.err, "dustwick-cli: startup: cannot read the dump '" + file +
                                  "': it is larger than 64 MiB\n");
    }

    // At the limit exactly it is still a dump: the records, then padding.
    std::string atLimit = readFile(dumpPath);
    // Padding the real records with newlines up to exactly the limit must be accepted, and the
    // blank lines must add no items.
    atLimit.resize(HelperProtocol::maximumReplySize, '\n');
    // Overwrites the sparse file, so the same path now holds exactly the limit.
    std::ofstream(large, std::ios::trunc) << atLimit;
    const auto result = runCli({"--json", "startup", "--dump", large.string(), "--uid", "501"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The total must equal the library's count for the unpadded dump, which shows the padding was
    // ignored.
    EXPECT_EQ(result.json().at("total"), BackgroundItems::parse(readFile(dumpPath), 501).size());
}

TEST_F(StartupCommandTest, aUserIDThatIsNotExactlyADecimalNumberIsAUsageError) {
    // Each text is rejected: trailing or leading characters, any explicit or doubled sign, an
    // empty value, hex, and the two values just outside the signed 64-bit range.
    for (const std::string text : {"501x", "+-5", "-+5", "+5", "", " 5", "5 ", "0x1F", "--5",
                                   "9223372036854775808", "-9223372036854775809"}) {
        // The dump path is valid, so the only fault is the user id.
        const auto result = runCli({"startup", "--dump", dumpPath.string(), "--uid", text});
        EXPECT_EQ(result.exitStatus, 2) << '"' << text << '"';
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_EQ(result.err,
                  "dustwick-cli: startup: option '--uid' needs a decimal user id, not '" + text +
                      "'\n"
                      "Run 'dustwick-cli startup --help' for usage.\n");
    }
}

// A negative decimal is a valid user id: exit 0, not a usage error.
TEST_F(StartupCommandTest, aNegativeUserIDIsOne) {
    // Only a section of its own counts then: the option was read as -7.
    std::ofstream(dumpPath, std::ios::app) << "Records for UID -7 : Z\n"
                                              " #1:\n UUID: 6\n Name: Negative\n Type: app (0x2)\n"
                                              " Identifier: 2.com.example.negative\n";
    const auto result = runCli({"--json", "startup", "--dump", dumpPath.string(), "--uid", "-7"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.json().at("total"), 1);
}

// Without --dump the dump is asked of the helper daemon: its test variant,
// on a socket of the test's, that serves dustwick-cli. The command runs as a
// user of the daemon's (the daemon refuses root clients): an administrator
// gets the dump, anybody else nil.
class StartupThroughTheHelperTest : public testing::Test {
protected:
    // These uids are only labels for the daemon: the administrator one is passed to it as
    // --administrator, and the other one is not.
    static constexpr uid_t administrator = 65534;
    static constexpr uid_t ordinaryUser = 65533;

    // Skips unless running as root, since the daemon must run as root and the command as other
    // users.
    void SetUp() override {
        if (!test::runsAsRoot())
            GTEST_SKIP() << "the helper's peer checks need the command to run as other users and "
                            "the daemon as root, which needs root";
        // The command's users must reach the socket; the client trusts it
        // only in a folder that only root may change.
        ASSERT_EQ(::chmod(m_folder.path().c_str(), 0755), 0);
        // An empty Applications folder is handed to the daemon with --applications.
        fs::create_directory(m_folder.path() / "Applications");
        // A shell script stands in for the tool that reads the database. It prints two records in
        // the administrator's uid section, which is why the administrator's total is 2.
        const fs::path tool = m_folder.path() / "sfltool";
        std::ofstream(tool) << "#!/bin/sh\n"
                               "printf 'Records for UID 65534 : X\\n'\n"
                               "printf ' #1:\\n UUID: 1\\n Name: One\\n Identifier: 2.one\\n'\n"
                               "printf ' #2:\\n UUID: 2\\n Name: Two\\n Identifier: 2.two\\n'\n";
        // Only the owner may read, write and run it, and fs::permissions replaces the existing
        // bits.
        fs::permissions(tool, fs::perms::owner_all);
    }

    // Starts the test daemon on the test's socket. It serves only the CLI binary named by
    // DUSTWICK_CLI and treats the fixture's administrator uid as an administrator. Its failure to
    // listen is recorded but does not stop the test. The caller keeps the returned pointer for as
    // long as the daemon must run.
    std::unique_ptr<test::HelperDaemonProcess> startDaemon() const {
        auto daemon = std::make_unique<test::HelperDaemonProcess>(
            DUSTWICK_TEST_HELPER,
            std::vector<std::string>{"--socket", m_socket.string(), "--allow-client", DUSTWICK_CLI,
                                     "--applications", (m_folder.path() / "Applications").string(),
                                     "--administrator", std::to_string(administrator),
                                     "--background-tool", m_tool.string()});
        EXPECT_TRUE(daemon->waitUntilListening(m_socket));
        return daemon;
    }

    // Runs dustwick-cli as `uid`, pointed at the test's socket.
    test::CliResult runAs(uid_t uid, const std::vector<std::string>& arguments) const {
        // The CLI runs in a forked child, so changing user and setting environment variables leave
        // the test process untouched; the child sends its result back as a JSON string.
        const auto reported = test::ChildProcess::run([&]() -> std::string {
            // This text is not JSON, so the parse below fails and the test reports it.
            if (!test::ChildProcess::becomeUser(uid, uid))
                return "cannot become user";
            ::setenv("DUSTWICK_HELPER_SOCKET", m_socket.c_str(), 1);
            // The tool the daemon runs, which the command looks for too.
            ::setenv("DUSTWICK_SFLTOOL", m_tool.c_str(), 1);
            const auto result = runCli(arguments);
            return json{{"status", result.exitStatus}, {"out", result.out}, {"err", result.err}}
                .dump();
        });
        // Parses without exceptions: an empty or non-JSON report gives a value that is not an
        // object.
        const auto document = json::parse(reported.value_or(""), nullptr, false);
        if (!document.is_object()) {
            ADD_FAILURE() << reported.value_or("the child failed");
            // A failed child gives an empty result, so the caller's checks fail as well.
            return {};
        }
        return {document.at("status").get<int>(), document.at("out").get<std::string>(),
                document.at("err").get<std::string>()};
    }

    CliMacTree mac; // HOME and the system root inside the fixture
    // Declared before m_socket and m_tool, whose initialisers use its path; members are built in
    // declaration order.
    test::TemporaryFolder m_folder;
    fs::path m_socket = m_folder.path() / "helper.socket";
    fs::path m_tool = m_folder.path() / "sfltool";
};

// The administrator gets the fake tool's two records through the daemon.
TEST_F(StartupThroughTheHelperTest, theHelpersDumpIsListed) {
    const auto daemon = startDaemon();
    const auto result = runAs(administrator, {"--json", "startup"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.json().at("total"), 2);
}

// The ordinary user reaches the daemon but gets no dump back, so the CLI exits with 2 and the
// message suggests --dump.
TEST_F(StartupThroughTheHelperTest, aHelperThatAnswersNilHadNoDumpToGive) {
    const auto daemon = startDaemon();
    const auto result = runAs(ordinaryUser, {"--json", "startup"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_EQ(result.err, "dustwick-cli: startup: the startup-item database could not be read: "
                          "the Dustwick helper had no dump to give (it reads the database for "
                          "administrators only; --dump FILE reads a dump)\n");
}

// The tool is removed before the daemon starts, so the message must name the missing tool rather
// than the user's rights.
TEST_F(StartupThroughTheHelperTest, withoutTheToolTheMessageNamesItNotTheAdministratorsRights) {
    fs::remove(m_tool);
    const auto daemon = startDaemon();
    // Neither an administrator nor anybody else gets a dump then.
    for (const uid_t uid : {administrator, ordinaryUser}) {
        const auto result = runAs(uid, {"--json", "startup"});
        EXPECT_EQ(result.exitStatus, 2) << uid;
        EXPECT_THAT(result.out, IsEmpty()) << uid;
        EXPECT_EQ(result.err, "dustwick-cli: startup: the startup-item database could not be "
                              "read: " +
                                  m_tool.string() +
                                  ", the tool that reads it, does not exist on this system (it "
                                  "comes with macOS; --dump FILE reads a dump)\n")
            << uid;
    }
}

// Without runAs there is no socket variable and no user change, so the CLI runs as the test
// process with the installed daemon's defaults.
TEST_F(StartupThroughTheHelperTest, aProgramTheInstalledHelperDoesNotServeIsToldSo) {
    // No test daemon named: the installed daemon, which serves only the
    // installed programs, and this build's program is none of them. Nothing
    // is asked of it.
    const auto result = runCli({"--json", "startup"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_THAT(result.out, IsEmpty());
    // The installed programs' names come from HelperConstants, so the message follows them when
    // they change.
    EXPECT_EQ(result.err, "dustwick-cli: startup: the startup-item database could not be read: "
                          "the Dustwick helper serves only the installed programs " +
                              std::string(HelperConstants::installedApplication) + " and " +
                              std::string(HelperConstants::installedCommandLineTool) +
                              ", and this one is neither (--dump FILE reads a dump)\n");
}

// No daemon is started, so the socket file never exists and connecting fails with ENOENT.
TEST_F(StartupThroughTheHelperTest, aHelperThatCannotBeReachedDidNotAnswer) {
    // Nothing listens on the socket.
    const auto result = runAs(administrator, {"--json", "startup"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_EQ(result.err, "dustwick-cli: startup: the startup-item database could not be read: "
                          "the Dustwick helper did not answer (cannot connect to " +
                              m_socket.string() +
                              ": No such file or directory; --dump FILE reads a dump)\n");
}

} // namespace
} // namespace dustwick
