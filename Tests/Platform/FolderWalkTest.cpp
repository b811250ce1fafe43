// SPDX-License-Identifier: MIT
#include "Platform/FolderWalk.h"

#include "Support/ChildProcess.h"
#include "Support/DeepFolder.h"
#include "Support/MacTree.h"
#include "Support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stop_token>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::MacTree;

// A tree four levels deep with files at every level, a link and an empty
// folder.
fs::path makeTree(MacTree& mac) {
    for (const char* file :
         {"/t/a.txt", "/t/one/b.txt", "/t/one/two/c.txt", "/t/one/two/three/d", "/t/one/.hidden",
          "/t/four/e", "/t/four/five/f", "/t/four/five/g", "/t/six/h", "/t/seven/i"})
        mac.file(file, "x");
    mac.folder("/t/empty");
    mac.link("/t/one/link", "/t/four");
    return mac.real("/t");
}

// How often each item was visited (as a path relative to `root`) by a walk
// of `root` that gives a part away whenever `wanted` says so, and by every
// part given away, walked the same way.
std::map<std::string, int> visits(const fs::path& root, const std::function<bool()>& wanted,
                                  int* parts = nullptr) {
    std::map<std::string, int> counts;
    std::vector<FolderWalk> pending;
    auto first = FolderWalk::open(root);
    EXPECT_TRUE(first);
    pending.push_back(std::move(*first));
    while (!pending.empty()) {
        FolderWalk walk = std::move(pending.back());
        pending.pop_back();
        std::set<std::string> seenFolders;
        const auto walked = walk.run(
            [&](const FolderWalk::Item& item) {
                EXPECT_EQ(item.path(), item.folder / item.name);
                // Each item comes after its folder, in this walk or, for the
                // first item of a part, before it was given away.
                const std::string relative = item.path().lexically_relative(root).string();
                const std::string parent = item.folder.lexically_relative(root).string();
                EXPECT_TRUE(parent == "." || counts.contains(parent)) << relative;
                ++counts[relative];
            },
            [](const fs::path& path, const PlatformError& error) {
                ADD_FAILURE() << path << ": " << error.description;
            },
            {wanted, [&](FolderWalk&& part) {
                 if (parts != nullptr)
                     ++*parts;
                 pending.push_back(std::move(part));
             }});
        EXPECT_TRUE(walked);
    }
    return counts;
}

TEST(FolderWalk, ThePartsGivenAwayVisitTogetherWhatOneWalkVisits) {
    MacTree mac;
    const fs::path root = makeTree(mac);

    const auto whole = visits(root, {});
    EXPECT_EQ(whole.size(), 19u);
    EXPECT_EQ(whole.at("one/two/three/d"), 1);
    // Giving a part away every time, or every third item: every item once.
    for (int every : {1, 2, 3}) {
        int calls = 0;
        int parts = 0;
        EXPECT_EQ(visits(
                      root, [&] { return ++calls % every == 0; }, &parts),
                  whole)
            << every;
        EXPECT_GT(parts, 0) << every;
    }
}

TEST(FolderWalk, AFolderSwappedForALinkBeforeItIsEnteredIsNotFollowed) {
    MacTree mac;
    mac.file("/t/a/own", "x");
    mac.file("/t/b/own", "x");
    mac.file("/elsewhere/secret", "x");
    const fs::path root = mac.real("/t");
    auto walk = FolderWalk::open(root);
    ASSERT_TRUE(walk);
    std::set<std::string> visited;
    std::string swapped;
    // When the walk meets the first of the two folders, the other one, not
    // entered yet, is moved away and a link to another folder takes its name.
    EXPECT_TRUE(walk->run([&](const FolderWalk::Item& item) {
        visited.insert(item.path().lexically_relative(root).string());
        if (swapped.empty() && (item.name == "a" || item.name == "b")) {
            swapped = item.name == "a" ? "b" : "a";
            fs::rename(root / swapped, mac.real("/moved"));
            fs::create_directory_symlink(mac.real("/elsewhere"), root / swapped);
        }
    }));
    ASSERT_FALSE(swapped.empty());
    for (const std::string& path : visited)
        EXPECT_FALSE(path.starts_with(swapped + "/")) << path;
}

TEST(FolderWalk, APartGivenAwayKeepsItsFolderOpen) {
    MacTree mac;
    for (const char* file : {"/t/one/a", "/t/one/b", "/t/two/c", "/t/two/d"})
        mac.file(file, "x");
    const fs::path root = mac.real("/t");
    auto walk = FolderWalk::open(root);
    ASSERT_TRUE(walk);
    std::vector<FolderWalk> parts;
    bool given = false;
    std::set<std::string> visited;
    EXPECT_TRUE(
        walk->run([&](const FolderWalk::Item& item) { visited.insert(item.path().string()); }, {},
                  {[&] { return !std::exchange(given, true); },
                   [&](FolderWalk&& part) { parts.push_back(std::move(part)); }}));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].root(), root);
    EXPECT_EQ(visited.size(), 3u); // one folder and its two files
    // A spent walk still names its folder.
    EXPECT_EQ(walk->root(), root);

    // Moved away meanwhile: the part still reads the folder it was given,
    // under the name it had.
    fs::rename(root, mac.real("/moved"));
    std::set<std::string> rest;
    EXPECT_TRUE(
        parts[0].run([&](const FolderWalk::Item& item) { rest.insert(item.path().string()); }));
    EXPECT_EQ(rest.size(), 3u);
    for (const std::string& path : rest) {
        EXPECT_TRUE(path.starts_with(root.string() + "/")) << path;
        EXPECT_FALSE(visited.contains(path)) << path;
    }
}

TEST(FolderWalk, NothingIsGivenAwayWhenNoFolderIsLeft) {
    MacTree mac;
    for (const char* file : {"/t/a", "/t/b", "/t/c"})
        mac.file(file, "x");
    int parts = 0;
    const auto counts = visits(
        mac.real("/t"), [] { return true; }, &parts);
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_EQ(parts, 0);
}

// The walk checks its token before every item: a stop requested while an
// item is visited is the last item visited, even the walk's very last one.
TEST(FolderWalk, AStopEndsTheWalkBeforeTheNextItem) {
    MacTree mac;
    const fs::path root = makeTree(mac);
    for (int stopAt : {0, 1, 7, 19}) {
        std::stop_source source;
        if (stopAt == 0)
            source.request_stop();
        auto walk = FolderWalk::open(root);
        ASSERT_TRUE(walk);
        int visited = 0;
        const auto walked = walk->run(
            [&](const FolderWalk::Item&) {
                if (++visited == stopAt)
                    source.request_stop();
            },
            {}, {}, source.get_token());
        ASSERT_FALSE(walked) << stopAt;
        EXPECT_EQ(walked.error(), Stopped{});
        EXPECT_EQ(visited, stopAt);
    }

    // A token that is never stopped changes nothing.
    std::stop_source never;
    auto walk = FolderWalk::open(root);
    ASSERT_TRUE(walk);
    int visited = 0;
    EXPECT_TRUE(walk->run([&](const FolderWalk::Item&) { ++visited; }, {}, {}, never.get_token()));
    EXPECT_EQ(visited, 19);
}

// Limits this process's address space to what it uses now and `extra` bytes
// more; false when that cannot be done. For a forked child only: the limit
// holds for the rest of the process's life.
bool limitAddressSpace(std::size_t extra) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::size_t kilobytes = 0;
    while (std::getline(status, line)) {
        if (line.starts_with("VmSize:"))
            kilobytes = std::stoul(line.substr(7));
    }
    if (kilobytes == 0)
        return false;
    const rlimit limit{kilobytes * 1024 + extra, kilobytes * 1024 + extra};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// AddressSanitizer keeps freed memory in quarantine and maps its heap in
// large regions, so an instrumented walk needs more room than a plain one;
// still far less than a path per folder would take.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t walkAllowance = std::size_t{1} << 30;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t walkAllowance = std::size_t{1} << 30;
#else
constexpr std::size_t walkAllowance = std::size_t{128} << 20;
#endif
#else
constexpr std::size_t walkAllowance = std::size_t{128} << 20;
#endif

TEST(FolderWalk, ADeepTreeIsWalkedInMemoryThatGrowsWithItsDepthDownToTheBound) {
    // Names of 200 characters, a few levels past the bound: the deepest path
    // walked is about 800 KB long. Memory that grew with the square of the
    // depth (a path per folder) would need some 1.7 GB; the walk gets 128 MB
    // (1 GB when instrumented).
    test::TemporaryFolder folder;
    const std::string name(200, 'd');
    const test::DeepFolder deep(folder.path(), name, FolderWalk::maximumDepth + 4);
    const fs::path deepest = deep.pathAt(FolderWalk::maximumDepth);

    const auto answer = test::ChildProcess::run([&]() -> std::string {
        if (!limitAddressSpace(walkAllowance))
            return "cannot limit the address space";
        std::size_t visited = 0;
        bool deepestVisited = false;
        std::string errors;
        auto walk = FolderWalk::open(folder.path());
        if (!walk)
            return walk.error().description;
        const auto walked = walk->run(
            [&](const FolderWalk::Item& item) {
                ++visited;
                // In a chain, the length of a path tells its level.
                if (item.folder.native().size() + 1 + item.name.size() == deepest.native().size() &&
                    item.properties.isDirectory)
                    deepestVisited = true;
            },
            [&](const fs::path& path, const PlatformError& error) {
                errors += (path.native() == deepest.native() ? "the deepest folder: "
                                                             : "another folder: ") +
                          error.description + "\n";
            });
        if (!walked)
            return "stopped";
        return std::to_string(visited) + " visited" +
               (deepestVisited ? ", the deepest among them\n" : "\n") + errors;
    });

    ASSERT_TRUE(answer) << "the walk ran out of memory or crashed";
    EXPECT_EQ(*answer, std::to_string(FolderWalk::maximumDepth) +
                           " visited, the deepest among them\n"
                           "the deepest folder: The folder \u201C" +
                           name +
                           "\u201D couldn\u2019t be opened because it lies more than 4096 "
                           "folders deep.\n");
}

} // namespace
} // namespace dustwick
