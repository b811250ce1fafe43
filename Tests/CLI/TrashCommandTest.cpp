// SPDX-License-Identifier: MIT
// `trash`, run end to end: what moves, what is refused, and what is said.
#include "CliMacTree.h"
#include "CliProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::CliMacTree;
using test::runCli;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

class TrashCommandTest : public testing::Test {
protected:
    // The names in the Trash, in any order.
    std::vector<std::string> trashed() const {
        std::vector<std::string> names;
        const fs::path trash = mac.home() / ".Trash";
        if (!fs::exists(trash))
            return names;
        for (const auto& entry : fs::directory_iterator(trash))
            names.push_back(entry.path().filename().string());
        return names;
    }

    test::CliResult trash(std::vector<std::string> paths) {
        paths.insert(paths.begin(), {"--json", "trash"});
        // Inside the fixture, so that a relative path can only reach it.
        return runCli(paths, {.workingFolder = mac.real("~/Library")});
    }

    CliMacTree mac;
};

// Two paths in one run: a protected folder and a cache folder with a file in it.
TEST_F(TrashCommandTest, movesTheGoodPathReportsTheProtectedOneAndExitsWithOne) {
    const auto cache = mac.folder("~/Library/Caches/com.example.tern");
    mac.file("~/Library/Caches/com.example.tern/data", 4096);
    const auto documents = mac.folder("~/Documents");

    // Documents is given first, so document[0] holds its refusal and document[1] holds the cache's
    // move.
    const auto result = trash({documents.string(), cache.string()});
    // One refused path makes the status 1 even though the other path moved. The refusal goes into
    // the document, which leaves stderr empty.
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_THAT(result.err, IsEmpty());
    const auto document = result.json();
    ASSERT_EQ(document.size(), 2u);
    EXPECT_EQ(
        document[0],
        (json{{"path", documents.string()},
              {"trashedPath", nullptr},
              {"error",
               "The operation couldn\u2019t be completed: protected folders are never moved."}}));
    // The Trash name is the item's last component, and error is present as null rather than left
    // out.
    EXPECT_EQ(document[1], (json{{"path", cache.string()},
                                 {"trashedPath", (mac.home() / ".Trash/com.example.tern").string()},
                                 {"error", nullptr}}));
    EXPECT_TRUE(fs::is_directory(documents));
    // The cache folder is gone with its file inside it. The Trash then holds only the folder,
    // because the file travelled within it.
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_THAT(trashed(), UnorderedElementsAreArray({"com.example.tern"}));
}

// Four kinds of bad path in one run, each expected to get its own refusal.
TEST_F(TrashCommandTest, badPathsMoveNothingAndEachSaysWhy) {
    mac.folder("~/Documents");
    mac.folder("/Applications/Tern.app");
    // The link itself lies under Caches, yet the test expects it to be refused as protected and
    // still to be a link afterwards.
    const auto link = mac.link("~/Library/Caches/apps", "/Applications");
    mac.file("~/Library/Caches/keep", 4096);
    const std::string missing = mac.real("~/Library/Caches/gone").string();
    // The ".." stays in the text. The entry's path is reported exactly as given, while the folder
    // it reaches, the home folder, is refused as protected.
    const std::string upToHome = mac.real("~/Documents").string() + "/..";

    // An empty string still counts as a path: it gets its own entry saying "The file name is
    // empty." instead of a usage error.
    const auto result = trash({missing, "", upToHome, link.string()});
    EXPECT_EQ(result.exitStatus, 1);
    const auto document = result.json();
    ASSERT_EQ(document.size(), 4u);
    for (const auto& entry : document) {
        EXPECT_TRUE(entry.at("trashedPath").is_null()) << entry;
        EXPECT_TRUE(entry.at("error").is_string()) << entry;
    }
    EXPECT_EQ(document[0].at("path"), missing);
    EXPECT_EQ(document[0].at("error"), "The file \u201Cgone\u201D doesn\u2019t exist.");
    EXPECT_EQ(document[1].at("path"), "");
    EXPECT_EQ(document[1].at("error"), "The file name is empty.");
    EXPECT_EQ(document[2].at("path"), upToHome);
    EXPECT_THAT(document[2].at("error").get<std::string>(), HasSubstr("protected"));
    EXPECT_EQ(document[3].at("path"), link.string());
    EXPECT_THAT(document[3].at("error").get<std::string>(), HasSubstr("protected"));

    // Nothing may have moved. The Trash stays empty, and the link, its target, the sibling file
    // and the working folder all remain.
    EXPECT_THAT(trashed(), IsEmpty());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(mac.real("/Applications/Tern.app")));
    EXPECT_TRUE(fs::exists(mac.real("~/Library/Caches/keep")));
    EXPECT_TRUE(fs::exists(mac.real("~/Library")));
}

TEST_F(TrashCommandTest, aTrailingSlashOrARelativePathNamesTheItemItself) {
    mac.folder("~/Library/Caches/com.example.tern");
    mac.folder("~/Library/Logs/Tern");
    mac.folder("/Applications/Tern.app");
    // The link points at an application. With a trailing slash it is still the link that goes to
    // the Trash.
    const auto link = mac.link("~/Library/Caches/tern-link", "/Applications/Tern.app");

    // The working folder is ~/Library.
    const auto result = trash({mac.real("~/Library/Caches/com.example.tern").string() + "/",
                               "Logs/Tern/", link.string() + "/"});
    EXPECT_EQ(result.exitStatus, 0) << result.out;
    const auto document = result.json();
    ASSERT_EQ(document.size(), 3u);
    // The reported path drops the trailing slash. The relative "Logs/Tern/" comes back absolute,
    // resolved against the working folder ~/Library.
    EXPECT_EQ(document[0].at("path"), mac.real("~/Library/Caches/com.example.tern").string());
    EXPECT_EQ(document[1].at("path"), mac.real("~/Library/Logs/Tern").string());
    EXPECT_EQ(document[2].at("path"), link.string());
    for (const auto& entry : document) {
        EXPECT_TRUE(entry.at("error").is_null()) << entry;
        // Each trashedPath ends at the item's name, never with "/".
        EXPECT_FALSE(entry.at("trashedPath").get<std::string>().ends_with('/'));
    }
    EXPECT_THAT(trashed(), UnorderedElementsAreArray({"com.example.tern", "Tern", "tern-link"}));
    // The link moved, not the application it pointed at.
    EXPECT_TRUE(fs::is_symlink(mac.home() / ".Trash/tern-link"));
    EXPECT_TRUE(fs::is_directory(mac.real("/Applications/Tern.app")));
}

// "link/.." is the folder that holds what the link points at, as the system
// climbs it, never the folder that holds the link; a ".." that cannot be
// climbed is refused, never taken off the text.
TEST_F(TrashCommandTest, aDotDotClimbsFromWhereThePathReallyIs) {
    // Two parent_path calls climb from data to sub to com.example.tern, the folder expected to
    // land in the Trash.
    const auto cache =
        mac.file("~/Library/Caches/com.example.tern/sub/data", 4096).parent_path().parent_path();
    const auto notes = mac.file("~/Work/notes.txt", 4096);
    // Since the link points at sub, "link/.." climbs to com.example.tern, not to ~/Work where the
    // link sits.
    mac.link("~/Work/link", "~/Library/Caches/com.example.tern/sub");
    const std::string work = mac.real("~/Work").string();

    // Only the first path can be climbed. "gone/../x" is refused too, even though dropping
    // "gone/.." from the text would give ~/Work/x.
    const auto result =
        trash({work + "/link/..", work + "/gone/..", work + "/notes.txt/..", work + "/gone/../x"});
    EXPECT_EQ(result.exitStatus, 1);
    const auto document = result.json();
    ASSERT_EQ(document.size(), 4u);
    EXPECT_EQ(document[0].at("path"), work + "/link/..");
    EXPECT_EQ(document[0].at("error"), nullptr);
    // The trashedPath names the folder that was reached, never anything spelled with "..".
    EXPECT_EQ(document[0].at("trashedPath"), (mac.home() / ".Trash/com.example.tern").string());
    // reached is the path up to the component before "..", and reason is the system's text for a
    // missing entry or for a file that is not a folder.
    const struct {
        std::string reached;
        std::string reason;
    } refused[] = {{work + "/gone", "No such file or directory"},
                   {work + "/notes.txt", "Not a directory"},
                   {work + "/gone", "No such file or directory"}};
    // document[0] is the move checked above, so the refusals start at index 1.
    for (std::size_t index = 0; index < 3; ++index) {
        const auto& entry = document[index + 1];
        EXPECT_EQ(entry.at("trashedPath"), nullptr) << entry;
        EXPECT_EQ(entry.at("error"),
                  "The path cannot be followed past \u201C" + refused[index].reached +
                      "\u201D before \u201C..\u201D: " + refused[index].reason + ".")
            << entry;
    }
    EXPECT_THAT(trashed(), UnorderedElementsAreArray({"com.example.tern"}));
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_TRUE(fs::exists(notes));
    EXPECT_TRUE(fs::is_symlink(mac.real("~/Work/link")));
}

// Without --json the command writes lines of text. The home folder is shown as "~", an arrow
// points to the Trash name, and each refusal is followed by its reason indented four spaces.
TEST_F(TrashCommandTest, textSaysWhatMovedAndWhatDidNot) {
    mac.folder("~/Library/Caches/com.example.tern");
    const auto result = runCli({"trash", mac.real("~/Library/Caches/com.example.tern").string(),
                                mac.real("~/Library/Caches/gone").string()});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_THAT(
        result.out,
        HasSubstr("moved      ~/Library/Caches/com.example.tern  → ~/.Trash/com.example.tern\n"));
    EXPECT_THAT(result.out, HasSubstr("not moved  ~/Library/Caches/gone\n"
                                      "    The file \u201Cgone\u201D doesn\u2019t exist.\n"));
    // "1 of 2" counts the moved cache against both paths given.
    EXPECT_THAT(result.out, HasSubstr("1 of 2 items moved to the Trash.\n"));
}

TEST_F(TrashCommandTest, namesThatAreNoTextStayOnOneLineAndInTheDocument) {
    // Any bytes but "/" and NUL make a file name: not UTF-8, control characters.
    const auto broken = mac.file("~/Library/Caches/bad\xff"
                                 "name",
                                 4096);
    // This name holds a newline and an escape sequence, yet it is valid UTF-8, so it needs no byte
    // fields.
    const auto escaping = mac.file("~/Library/Caches/two\nlines\x1b[31m", 4096);
    const auto result = trash({broken.string(), escaping.string()});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    ASSERT_EQ(document.size(), 2u);
    // The byte 0xff is not UTF-8, so the text form shows U+FFFD in its place. pathBytes keeps the
    // real bytes in base64.
    EXPECT_EQ(document[0].at("path"), mac.real("~/Library/Caches/bad\uFFFDname").string());
    // The exact bytes beside the text, for the path as named and in the Trash.
    EXPECT_EQ(test::base64Decoded(document[0].at("pathBytes")), broken.string());
    EXPECT_EQ(test::base64Decoded(document[0].at("trashedPathBytes")),
              (mac.home() / ".Trash/bad\xff"
                            "name")
                  .string());
    EXPECT_EQ(document[1].at("path"), escaping.string()); // valid UTF-8 stays as it is
    // Byte fields appear only when the text form loses bytes.
    EXPECT_FALSE(document[1].contains("pathBytes"));
    EXPECT_FALSE(document[1].contains("trashedPathBytes"));

    // The JSON run moved this file, so the same name is made again for the text run.
    mac.file("~/Library/Caches/two\nlines\x1b[31m", 4096);
    const auto text = runCli({"trash", escaping.string()});
    // Control characters print as "?" so the name keeps to one line. The Trash already holds that
    // name from the JSON run, so the new arrival gets " 2" after it.
    EXPECT_THAT(text.out,
                HasSubstr("~/Library/Caches/two?lines?[31m  → ~/.Trash/two?lines?[31m 2\n"));
}

// With no path the status is 2, and the message and the usage hint go to stderr.
TEST_F(TrashCommandTest, withoutPathsItIsAUsageError) {
    const auto result = runCli({"trash"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err,
              "dustwick-cli: trash: missing PATH\nRun 'dustwick-cli trash --help' for usage.\n");
}

} // namespace
} // namespace dustwick
