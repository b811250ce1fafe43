// SPDX-License-Identifier: MIT
#include "Scan/SubstringSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace dustwick {
namespace {

struct SearchCase {
    const char* what;
    std::vector<std::string> texts;
    std::string searched;
    bool expected;
};

TEST(SubstringSearch, FindsTextsOnCharacterBoundaries) {
    const std::vector<SearchCase> cases{
        {"inside, not at the start", {"he", "she", "his", "hers"}, "ushers", true},
        {"none of them", {"he", "she", "his", "hers"}, "xyz", false},
        {"only a prefix of a text", {"hers"}, "her", false},
        // Leaving the branch "abc" for its suffix "bc" must keep the match
        // that "bcx" then completes.
        {"found through a failure link", {"abcd", "bcx"}, "abcx", true},
        {"a text that is a suffix of a path", {"abcd", "bc"}, "abcx", true},
        // "abc" fails to "bc", which ends no text but has the suffix "c".
        {"found through a chain of suffixes", {"abcd", "bcx", "c"}, "abcz", true},
        {"texts that are prefixes of each other",
         {"com.acme", "com.acme.editor", "com.acme"},
         "org.com.acme.x",
         true},
        {"bytes above 0x7F sort after ASCII", {"a\xC3\xA9", "ab"}, "xa\xC3\xA9", true},
        {"the ASCII sibling of such a text", {"a\xC3\xA9", "ab"}, "xab", true},
        {"ending inside a character", {"com.acme.ed"}, "com.acme.ed\u0301it", false},
        {"ending between characters", {"com.acme.ed"}, "com.acme.edit", true},
        {"starting inside CR LF", {"\nfoo"}, "\r\nfoo", false},
        {"starting after another character", {"\nfoo"}, "x\nfoo", true},
        {"an empty text is never found", {""}, "anything", false},
        {"no texts", {}, "anything", false},
        {"an empty searched text", {"a"}, "", false},
        {"the whole text", {"caf\u00E9"}, "caf\u00E9", true},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SubstringSearch(c.texts).occursIn(c.searched), c.expected);
    }
}

// Over a two-letter alphabet every text overlaps every other, which
// exercises each failure and output link; in ASCII without CR a boundary lies
// between any two bytes, so a plain find is the answer. Each random set is
// asked about every text of up to seven letters.
TEST(SubstringSearch, AgreesWithAPlainFindOnRandomSets) {
    std::vector<std::string> everyText{""};
    for (std::size_t i = 0; i < everyText.size() && everyText[i].size() < 7; ++i) {
        everyText.push_back(everyText[i] + 'a');
        everyText.push_back(everyText[i] + 'b');
    }
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> texts(std::uniform_int_distribution(1, 5)(random));
        for (std::string& text : texts) {
            text.resize(std::uniform_int_distribution(1, 5)(random));
            for (char& c : text)
                c = std::uniform_int_distribution(0, 1)(random) ? 'a' : 'b';
        }
        const SubstringSearch search(texts);
        for (const std::string& searched : everyText) {
            bool expected = false;
            for (const std::string& text : texts)
                expected = expected || searched.find(text) != std::string::npos;
            ASSERT_EQ(search.occursIn(searched), expected)
                << "round " << round << ", searched \"" << searched << '"';
        }
    }
}

} // namespace
} // namespace dustwick
