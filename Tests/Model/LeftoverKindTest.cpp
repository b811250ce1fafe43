// SPDX-License-Identifier: MIT
#include "Model/LeftoverKind.h"

#include "Support/RecordPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace dustwick {
namespace {

// One parameter: a kind, its identifier in code (also the test name), and the raw text it
// round-trips through.
struct KindCase {
    LeftoverKind kind;
    const char* caseName;
    const char* rawValue;
};

// Every case in declaration order, with its name in code and its raw value.
const std::vector<KindCase> kindCases{
    {LeftoverKind::applicationSupport, "applicationSupport", "Application Support"},
    {LeftoverKind::caches, "caches", "Caches"},
    {LeftoverKind::preferences, "preferences", "Preferences"},
    {LeftoverKind::byHostPreferences, "byHostPreferences", "Preferences (ByHost)"},
    {LeftoverKind::containers, "containers", "Containers"},
    {LeftoverKind::groupContainers, "groupContainers", "Group Containers"},
    {LeftoverKind::savedState, "savedState", "Saved Application State"},
    {LeftoverKind::httpStorages, "httpStorages", "HTTP Storages"},
    {LeftoverKind::webKit, "webKit", "WebKit"},
    {LeftoverKind::logs, "logs", "Logs"},
    {LeftoverKind::launchAgents, "launchAgents", "Launch Agents"},
    {LeftoverKind::applicationScripts, "applicationScripts", "Application Scripts"},
    {LeftoverKind::cookies, "cookies", "Cookies"},
    {LeftoverKind::recentDocuments, "recentDocuments", "Recent Documents"},
    {LeftoverKind::launchDaemons, "launchDaemons", "Launch Daemons"},
    {LeftoverKind::privilegedHelpers, "privilegedHelpers", "Privileged Helper Tools"},
};

// Lower-cases byte by byte; the cast to unsigned char keeps std::tolower defined for bytes above
// 127. For example "HTTP Storages" becomes "http storages".
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.caseName;
}

class LeftoverKindCases : public testing::TestWithParam<KindCase> {};

// rawValue and leftoverKindFromRawValue must be inverses for each listed case.
TEST_P(LeftoverKindCases, RawValueRoundTrips) {
    const auto& [kind, caseName, raw] = GetParam();
    EXPECT_EQ(rawValue(kind), raw);
    EXPECT_EQ(leftoverKindFromRawValue(raw), kind);
}

// Lookup is exact: the code identifier, the lower-cased raw value and the raw value with a
// trailing space all give nullopt.
TEST_P(LeftoverKindCases, CaseNameAndLowerCaseRawValueAreNotRawValues) {
    const auto& [kind, caseName, raw] = GetParam();
    EXPECT_EQ(leftoverKindFromRawValue(caseName), std::nullopt);
    EXPECT_EQ(leftoverKindFromRawValue(lowercased(raw)), std::nullopt);
    EXPECT_EQ(leftoverKindFromRawValue(std::string(raw) + " "), std::nullopt);
}

// Names each run after its case's code identifier, so a failure points straight at the kind.
INSTANTIATE_TEST_SUITE_P(EveryCase, LeftoverKindCases, testing::ValuesIn(kindCases),
                         [](const auto& test) { return std::string(test.param.caseName); });

TEST(LeftoverKind, AllCasesAreInDeclarationOrder) {
    std::vector<LeftoverKind> expected;
    for (const auto& kindCase : kindCases)
        expected.push_back(kindCase.kind);
    // Copies allLeftoverKinds into a vector so its order and count can be compared with the table;
    // a kind added without a row makes this fail.
    EXPECT_EQ(std::vector(allLeftoverKinds.begin(), allLeftoverKinds.end()), expected);
}

TEST(LeftoverKind, EmptyTextIsNoKind) {
    EXPECT_EQ(leftoverKindFromRawValue(""), std::nullopt);
}

} // namespace
} // namespace dustwick
