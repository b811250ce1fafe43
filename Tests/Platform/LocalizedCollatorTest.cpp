// SPDX-License-Identifier: MIT
#include "Platform/LocalizedCollator.h"

#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustwick {
namespace {

// The environment of a user whose only locale setting is LANG.
struct LangOnly {
    // LC_ALL and LC_COLLATE are unset because either one would take precedence over LANG, as the
    // precedence test below shows.
    explicit LangOnly(const std::optional<std::string>& lang) {
        environment.set("LC_ALL", std::nullopt);
        environment.set("LC_COLLATE", std::nullopt);
        environment.set("LANG", lang);
    }
    test::ScopedEnvironment environment;
};

// Both a neutral locale ("C.UTF-8", named "") and a named one sort without regard to case.
TEST(LocalizedCollatorTest, sortsCaseInsensitivelyAndStablyUnderCommonLocales) {
    struct Case {
        const char* lang;
        const char* expectedLocale;
    };
    for (const Case& c : {Case{"C.UTF-8", ""}, Case{"en_US.UTF-8", "en_US"}}) {
        SCOPED_TRACE(c.lang);
        const LangOnly environment(c.lang);
        EXPECT_EQ(LocalizedCollator::defaultLocale(), c.expectedLocale);

        std::vector<std::string> names{"Gamma", "beta", "alpha", "Beta", "Alpha", "delta"};
        const LocalizedCollator collator;
        // The collator is passed by reference as the less-than comparison. Because the sort is
        // stable, names equal apart from case keep their input order: "alpha" came before "Alpha".
        std::stable_sort(names.begin(), names.end(), std::cref(collator));
        // Names that differ only in case keep their order.
        const std::vector<std::string> expected{"alpha", "Alpha", "beta", "Beta", "delta", "Gamma"};
        EXPECT_EQ(names, expected);
    }
}

// LC_ALL wins over LC_COLLATE, which wins over LANG. An empty value counts as unset, so an empty
// LC_ALL falls through to LC_COLLATE. The encoding and any "@" modifier are stripped, and "C",
// "POSIX" and no setting at all give "", even when LANG is named.
TEST(LocalizedCollatorTest, defaultLocaleFollowsPosixPrecedence) {
    struct Case {
        std::optional<std::string> all;
        std::optional<std::string> collate;
        std::optional<std::string> lang;
        std::string expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8@euro", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE"},
        {"", "sv_SE.UTF-8", "en_US.UTF-8", "sv_SE"},
        {std::nullopt, "", "en_GB.ISO-8859-1", "en_GB"},
        {std::nullopt, std::nullopt, "POSIX", ""},
        {"C", std::nullopt, "en_US.UTF-8", ""},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        test::ScopedEnvironment environment;
        environment.set("LC_ALL", c.all);
        environment.set("LC_COLLATE", c.collate);
        environment.set("LANG", c.lang);
        EXPECT_EQ(LocalizedCollator::defaultLocale(), c.expected);
    }
}

// compare answers negative, zero or positive. Accents order names ("e" before "é"), while case is
// ignored, and a precomposed "é" equals "e" followed by a combining acute.
TEST(LocalizedCollatorTest, accentsCountCaseDoesNot) {
    const LocalizedCollator collator("en_US");
    EXPECT_LT(collator.compare("e", "é"), 0);
    EXPECT_GT(collator.compare("é", "E"), 0);
    EXPECT_LT(collator.compare("resume", "résumé"), 0);
    EXPECT_EQ(collator.compare("Résumé", "résumé"), 0);
    EXPECT_EQ(collator.compare("é", "e\u0301"), 0);    // canonical equivalents
    EXPECT_LT(collator.compare("file 2", "file2"), 0); // spaces are not ignored
}

TEST(LocalizedCollatorTest, namedLocaleTailorsTheOrder) {
    // Swedish sorts "ö" after "z"; the root order puts it with "o".
    EXPECT_LT(LocalizedCollator("").compare("öl", "zebra"), 0);
    EXPECT_GT(LocalizedCollator("sv").compare("öl", "zebra"), 0);

    const LangOnly environment("sv_SE.UTF-8");
    // A default-built collator takes its locale from the environment, here Swedish through LANG.
    EXPECT_GT(LocalizedCollator().compare("öl", "zebra"), 0);
}

} // namespace
} // namespace dustwick
