// SPDX-License-Identifier: MIT
// `caches`, run end to end and compared with the library called directly.
#include "CliMacTree.h"
#include "CliProcess.h"
#include "Scan/DevCaches.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace dustwick {
namespace {

using nlohmann::json;
using test::CliMacTree;
using test::runCli;
using testing::ElementsAre;
using testing::HasSubstr;

// Collects each entry's "id" in document order, so the tests can compare both the set and the
// ordering.
std::vector<std::string> ids(const json& document) {
    std::vector<std::string> result;
    for (const auto& cache : document)
        result.push_back(cache.at("id"));
    return result;
}

// npm's 40960 bytes come first, and pip and go-build tie at 8192. The empty Yarn folder measures 0
// bytes but is still listed because it exists.
TEST(CachesCommand, jsonListsTheCachesPresentLargestFirst) {
    CliMacTree mac;
    mac.file("~/Library/Caches/pip/http/0a1b", 8192);
    mac.file("~/.npm/_cacache/index", 40960);
    mac.file("~/Library/Caches/go-build/3a/obj", 8192);
    mac.folder("~/Library/Caches/Yarn"); // empty: 0 bytes, still present

    const auto result = runCli({"--json", "caches"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    // Equal sizes keep the catalogue's order (pip before go-build).
    EXPECT_THAT(ids(document), ElementsAre("npm", "pip", "go-build", "yarn"));

    // The same home is scanned through the library directly, and each JSON entry is matched to its
    // status by id.
    const auto present = DevCaches::present(mac.home(), true).value().items;
    ASSERT_EQ(present.size(), 4u);
    for (const auto& entry : document) {
        const auto status =
            std::find_if(present.begin(), present.end(), [&](const DevCacheStatus& candidate) {
                return candidate.location.id == entry.at("id").get<std::string>();
            });
        ASSERT_NE(status, present.end());
        EXPECT_EQ(entry.size(), 5u);
        EXPECT_EQ(entry.at("name"), status->location.name);
        EXPECT_EQ(entry.at("detail"), status->location.detail);
        EXPECT_EQ(entry.at("sizeBytes"), *status->sizeBytes);
        const std::string path = entry.at("path");
        // The document's path must be the normalised form of the library's location URL, with no
        // trailing separator.
        EXPECT_FALSE(path.ends_with('/')) << path;
        EXPECT_EQ(std::filesystem::path(path),
                  std::filesystem::path(status->location.url).lexically_normal());
    }
}

// pip and npm are closed to the unprivileged user, so their sizes cannot be measured. They show as
// null in JSON and sort as zero, which puts them after go-build's 4096 and keeps npm before pip.
TEST(CachesCommand, unknownSizesCountAsZeroAndKeepTheCataloguesOrder) {
    CliMacTree mac;
    // The unprivileged user must be able to pass through the fixture folder to reach the home tree
    // at all.
    test::makeReachable(mac.fixtureFolder());
    mac.file("~/Library/Caches/go-build/3a/obj", 4096);
    const auto pip = mac.folder("~/Library/Caches/pip");
    const auto npm = mac.folder("~/.npm/_cacache");
    test::closeToUnprivilegedUser(pip, std::filesystem::perms(0700));
    test::closeToUnprivilegedUser(npm, std::filesystem::perms(0700));
    // The child reports "status\nstdout", so substr(2) below drops the status digit and its line
    // feed before parsing.
    const std::string answer = test::runAsUnprivilegedUser([] {
        const auto result = runCli({"--json", "caches"});
        return std::to_string(result.exitStatus) + "\n" + result.out;
    });
    ASSERT_TRUE(answer.starts_with("0\n")) << answer;
    const auto document = json::parse(answer.substr(2));
    EXPECT_THAT(ids(document), ElementsAre("go-build", "npm", "pip"));
    EXPECT_EQ(document[0].at("sizeBytes"), 4096);
    EXPECT_TRUE(document[1].at("sizeBytes").is_null());
    EXPECT_TRUE(document[2].at("sizeBytes").is_null());
}

// 2'000'000 bytes is shown as "2 MB". The summary line uses the singular "cache" for a count of
// one, and the folder under home is shown with "~".
TEST(CachesCommand, textShowsNameSizeAndFolder) {
    CliMacTree mac;
    mac.file("~/Library/Caches/ms-playwright/chromium/x", 2'000'000);
    const auto result = runCli({"caches"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_THAT(result.out, testing::StartsWith("Developer caches\n"));
    EXPECT_THAT(result.out,
                HasSubstr("  2 MB  Playwright browsers  ~/Library/Caches/ms-playwright\n"));
    EXPECT_THAT(result.out, HasSubstr("\n1 cache · 2 MB\n"));
}

} // namespace
} // namespace dustwick
