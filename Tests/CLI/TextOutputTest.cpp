// SPDX-License-Identifier: MIT
// The text helpers of the program's output for people, in-process.
#include "CLI/ChecklistText.h"
#include "CLI/DisplayText.h"
#include "CLI/PathDisplay.h"
#include "CLI/TextTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace dustwick::cli {
namespace {

using testing::ElementsAre;

// One elision case: the test name, the text, the column budget, and the expected results when cut
// at the end and in the middle.
struct ElideCase {
    const char* name;
    const char* text;
    std::size_t columns;
    const char* atEnd;
    const char* inMiddle;
};

// Prints only the case name, so a failure message shows a readable name instead of raw UTF-8
// bytes.
void PrintTo(const ElideCase& c, std::ostream* out) {
    *out << c.name;
}

class DisplayTextElide : public testing::TestWithParam<ElideCase> {};

// Besides matching the expected strings, both results must fit within the budget in display
// columns, not in bytes or code points.
TEST_P(DisplayTextElide, cutsAtCharacterBoundariesWithinTheColumns) {
    const auto& c = GetParam();
    EXPECT_EQ(DisplayText::elidedAtEnd(c.text, c.columns), c.atEnd);
    EXPECT_EQ(DisplayText::elidedInMiddle(c.text, c.columns), c.inMiddle);
    EXPECT_LE(DisplayText::width(DisplayText::elidedAtEnd(c.text, c.columns)), c.columns);
    EXPECT_LE(DisplayText::width(DisplayText::elidedInMiddle(c.text, c.columns)), c.columns);
}

// The mark takes one column. "abcdefg" in 6 columns keeps 5 at the end, or 3 in front and 2
// behind, so the front gets any odd column. Wide characters take two columns: 日本語 plus the mark is
// 7, and 日 + … + ルダ is 2+1+4. A letter with its combining accent counts as one column, and 👍🏽 as
// two.
INSTANTIATE_TEST_SUITE_P(
    DisplayText, DisplayTextElide,
    testing::Values(ElideCase{"fits", "abcdef", 6, "abcdef", "abcdef"},
                    ElideCase{"oneTooLong", "abcdefg", 6, "abcde…", "abc…fg"},
                    ElideCase{"evenRoom", "abcdefghij", 5, "abcd…", "ab…ij"},
                    ElideCase{"noRoom", "abc", 0, "", ""},
                    ElideCase{"onlyTheMark", "abc", 1, "…", "…"},
                    // A combining accent stays with its letter.
                    ElideCase{"combining", "e\u0301e\u0301e\u0301e\u0301", 3, "e\u0301e\u0301…",
                              "e\u0301…e\u0301"},
                    // Wide characters take two columns; a half never shows.
                    ElideCase{"wide", "日本語のフォルダ", 7, "日本語…", "日…ルダ"},
                    ElideCase{"emojiWithModifier", "👍🏽👍🏽👍🏽", 5, "👍🏽👍🏽…", "👍🏽…👍🏽"}),
    [](const testing::TestParamInfo<ElideCase>& param) { return param.param.name; });

// Control characters (newline, ESC, DEL) become '?', a byte that is not valid UTF-8 becomes
// U+FFFD, and valid accented text is kept as it is.
TEST(DisplayText, printableReplacesControlsAndBrokenUTF8) {
    EXPECT_EQ(DisplayText::printable("a\nb\x1b[31mc\x7f"), "a?b?[31mc?");
    EXPECT_EQ(DisplayText::printable("caf\xff"), "caf\uFFFD");
    EXPECT_EQ(DisplayText::printable("Ünïcödé ok"), "Ünïcödé ok");
}

// With 16 columns, "3 of 41 items." is 14 wide and adding " Harmless" would make 23, so the line
// breaks there. A word longer than the width stays whole on a line of its own, and text that is
// only spaces gives no lines.
TEST(DisplayText, wrappedBreaksAtSpacesAndNeverCutsAWord) {
    EXPECT_THAT(DisplayText::wrapped("3 of 41 items. Harmless — nothing behind", 16),
                ElementsAre("3 of 41 items.", "Harmless —", "nothing behind"));
    EXPECT_THAT(DisplayText::wrapped("a averyveryverylongword b", 8),
                ElementsAre("a", "averyveryverylongword", "b"));
    EXPECT_THAT(DisplayText::wrapped("  ", 8), testing::IsEmpty());
}

// One abbreviation case: its name, the path, the home folder, and the expected display form.
struct PathCase {
    const char* name;
    const char* path;
    const char* home;
    const char* shown;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class PathDisplayAbbreviated : public testing::TestWithParam<PathCase> {};

TEST_P(PathDisplayAbbreviated, writesTheHomeFolderAsTilde) {
    const auto& c = GetParam();
    EXPECT_EQ(PathDisplay::abbreviated(c.path, c.home), c.shown);
}

// Home matches only at a path-component boundary, so "/home/abc" is not inside "/home/ab".
// Trailing slashes on either side are ignored, and a home of "/" never turns anything into "~".
INSTANTIATE_TEST_SUITE_P(
    PathDisplay, PathDisplayAbbreviated,
    testing::Values(PathCase{"home", "/home/ab", "/home/ab", "~"},
                    PathCase{"inside", "/home/ab/Library/Caches", "/home/ab", "~/Library/Caches"},
                    PathCase{"trailingSlash", "/home/ab/Library/", "/home/ab/", "~/Library"},
                    PathCase{"siblingWithSamePrefix", "/home/abc/x", "/home/ab", "/home/abc/x"},
                    PathCase{"outside", "/Applications/X.app", "/home/ab", "/Applications/X.app"},
                    PathCase{"root", "/", "/home/ab", "/"},
                    PathCase{"rootHomeNeverShortened", "/Applications", "/", "/Applications"}),
    [](const testing::TestParamInfo<PathCase>& param) { return param.param.name; });

// Splits on newlines; a final newline does not add an empty last element.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

// Column widths follow the widest cell, so Name is 9 wide for "Quillmark" and Size is 5 wide for
// "12 KB". With the 2-column gap and right alignment, the header gets 8 spaces between "Name" and
// "Size". An empty last cell leaves no trailing spaces, and a section line stands outside the
// columns.
TEST(TextTable, alignsColumnsWithoutTrailingBlanks) {
    TextTable table({{"Name"}, {"Size", TextTable::Align::right}, {"Note"}});
    table.addRow({"Tern", "12 KB", ""});
    table.addSection("Leftovers");
    table.addRow({"Quillmark", "3 MB", "loaded"});
    std::ostringstream out;
    table.print(out, TextStyle(false));
    EXPECT_THAT(lines(out.str()), ElementsAre("Name        Size  Note", //
                                              "Tern       12 KB",       //
                                              "Leftovers",              //
                                              "Quillmark   3 MB  loaded"));
}

// The line is 40 columns wide with a 2-column indent and no header row. The name column keeps at
// least 6 columns and the path at least 10, and the path gets a weight of 2 when room is shared.
TEST(TextTable, givesUpRoomByWeightAndShortensPathsInTheMiddle) {
    TextTable table({{"Name", TextTable::Align::left, TextTable::Shorten::atEnd, 6},
                     {"Path", TextTable::Align::left, TextTable::Shorten::inMiddle, 10, 2}},
                    false, 2, 40);
    table.addRow(
        {"A rather long application name", "/Applications/Folder/Another Folder/Tern.app"});
    std::ostringstream out;
    table.print(out, TextStyle(false));
    const auto output = lines(out.str());
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(DisplayText::width(output[0]), 40u);
    // 36 columns after the indent and the gap: 12 for the name, 24 for the path.
    EXPECT_EQ(output[0], "  A rather lo…  /Application…er/Tern.app");
}

// A secondary tone wraps the cell in dim and reset escapes, but padding uses only visible width:
// "x" is padded to 4 for "long", then the gap, giving 5 spaces after the reset.
TEST(TextTable, colourDoesNotCountTowardsTheWidth) {
    TextTable table({{"A"}, {"B"}}, false);
    table.addRow({{"x", Tone::secondary}, "y"});
    table.addRow({"long", "z"});
    std::ostringstream out;
    table.print(out, TextStyle(true));
    EXPECT_THAT(lines(out.str()), ElementsAre("\x1b[2mx\x1b[0m     y", "long  z"));
}

// Tern's checklist with two items the extended rules added beside one the
// leftover scan found, whose line must read as without them.
TEST(ChecklistText, anAddedItemNamesItsRuleBelowItAndTheLegendGivesEachRulesReason) {
    // The home folder here lets the checklist show paths under it as "~/…".
    const Locations locations{.home = "/home/ann", .systemRoot = "/mac"};
    const InstalledApp app{"com.example.tern", "Tern", {}, "/Applications/Tern.app", "2.0"};
    const LeftoverItem own{"/home/ann/Library/Application Support/com.example.tern",
                           LeftoverKind::applicationSupport, Confidence::certain, 4096,
                           std::nullopt};
    LeftoverItem job{"/home/ann/Library/LaunchAgents/com.example.sync.plist",
                     LeftoverKind::launchAgents, Confidence::high, 4096,
                     LaunchAgentInfo{"com.example.sync", false}};
    // Marks the launch agent as added by the job-in-bundle extended rule.
    job.rule = ExtendedRule::jobInBundle;
    LeftoverItem team{"/home/ann/Library/Caches/AB12CD34EF.com.example.tern", LeftoverKind::caches,
                      Confidence::medium, 8192, std::nullopt};
    // Marks the team-prefixed cache as added by the team-prefix extended rule.
    team.rule = ExtendedRule::teamPrefix;
    // Prints the checklist for Tern with the given items, without colour, and returns the text so
    // that the output with and without rule items can be compared.
    const auto printed = [&](std::vector<LeftoverItem> items) {
        std::ostringstream out;
        ChecklistText::print(
            ScanResult::make(app, AppFootprint(20480, std::move(items), {}, false), false, {}),
            locations, TextStyle(false), out);
        return out.str();
    };

    // The baseline: only the item the leftover scan found, with no rule items.
    const std::string alone = printed({own});
    const std::string text = printed({own, job, team});

    const std::string ownLine = "  [x]  ~/Library/Application Support/com.example.tern   4 KB";
    EXPECT_THAT(lines(alone), testing::Contains(ownLine));
    // With no rule items there is no legend at all.
    EXPECT_THAT(alone, testing::Not(testing::HasSubstr("extended rules")));
    // The scan's own line must be the same with rule items present.
    EXPECT_THAT(text, testing::HasSubstr("\n" + ownLine + "\n"));
    // A rule item's line is followed by an indented arrow line giving its rule's name.
    EXPECT_THAT(text,
                testing::HasSubstr("  [x]  ~/Library/LaunchAgents/com.example.sync.plist    4 KB\n"
                                   "       \u21b3 job-in-bundle\n"));
    EXPECT_THAT(text,
                testing::HasSubstr("  [x]  ~/Library/Caches/AB12CD34EF.com.example.tern     8 KB\n"
                                   "       \u21b3 team-prefix\n"));
    // In the rules' order, each reason wrapped beside its name.
    EXPECT_THAT(text, testing::HasSubstr(
                          "\nFound by the extended rules:\n"
                          "  job-in-bundle  Launch job that runs a program inside the app\n"
                          "  team-prefix    An identifier of the app or of a bundle inside it, "
                          "behind a\n"
                          "                 developer team prefix\n\nSelected: 4 items"));
}

} // namespace
} // namespace dustwick::cli
