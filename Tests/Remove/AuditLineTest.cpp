// SPDX-License-Identifier: MIT
#include "Helper/AuditLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dustwick {
namespace {

using namespace std::string_literals;

TEST(AuditLineTest, QuotedTextStaysOneLineWhateverAClientSends) {
    // Quotes, backslashes and control bytes are escaped inside single quotes, so a newline cannot
    // start a forged audit line. Newline and tab use short escapes, while other controls and DEL
    // become \xNN. Non-ASCII UTF-8 passes through, and the s suffix keeps the embedded NUL.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/Library/Caches/Item", "'/Library/Caches/Item'"},
        {"", "''"},
        {"/a\nuid 0: forged", "'/a\\nuid 0: forged'"},
        {"tab\there", "'tab\\there'"},
        {"it's", "'it\\'s'"},
        {"back\\slash", "'back\\\\slash'"},
        {"\x1b[31mred\r", "'\\x1b[31mred\\x0d'"},
        {"nul\0byte"s, "'nul\\x00byte'"},
        {"del\x7f", "'del\\x7f'"},
        {"Café ✓", "'Café ✓'"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AuditLine::quoted(text), expected) << expected;
}

TEST(AuditLineTest, TrashLineGivesEachPathInOrderWithItsResult) {
    EXPECT_EQ(AuditLine::trash({}, {}), "trash 0 items");
    // Paths appear in request order, duplicates included; a path missing from the result map reads
    // "moved", and one present reads its message.
    EXPECT_EQ(
        AuditLine::trash({"/L/b", "/L/a", "/L/b"}, {{"/L/a", "not a regular file or directory"}}),
        "trash 3 items: '/L/b' moved; '/L/a' not a regular file or directory; '/L/b' moved");
    // A message that itself holds a semicolon is written unchanged.
    EXPECT_EQ(AuditLine::trash({"/L/x"}, {{"/L/x", "moved to the Trash; 2 items still owned by "
                                                   "root"}}),
              "trash 1 items: '/L/x' moved to the Trash; 2 items still owned by root");
}

TEST(AuditLineTest, ClientVersionAndReadLines) {
    EXPECT_EQ(AuditLine::client(501, 4242, "/usr/bin/dustwick-cli"),
              "uid 501 pid 4242 '/usr/bin/dustwick-cli'");
    EXPECT_EQ(AuditLine::version("3"), "version: 3");
    // backgroundItems takes an expected value: a size reads as bytes, and an error reads as "none"
    // with its text in parentheses.
    EXPECT_EQ(AuditLine::backgroundItems(std::size_t{1234}), "read startup items: 1234 bytes");
    EXPECT_EQ(AuditLine::backgroundItems(tl::unexpected("no tool"s)),
              "read startup items: none (no tool)");
}

} // namespace
} // namespace dustwick
