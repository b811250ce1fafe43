// SPDX-License-Identifier: MIT
#include "Platform/FolderWalk.h"

#include "Support/MacTree.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::MacTree;

// A tree three levels deep with files at every level.
fs::path makeTree(MacTree& mac) {
    for (const char* file : {"/t/a.txt", "/t/one/b.txt", "/t/one/two/c.txt", "/t/one/two/three/d",
                             "/t/one/.hidden", "/t/four/e", "/t/four/five/f"})
        mac.file(file, "x");
    mac.folder("/t/empty");
    mac.link("/t/one/link", "/t/four");
    return mac.real("/t");
}

std::size_t componentsBelow(const fs::path& root, const fs::path& path) {
    const fs::path relative = path.lexically_relative(root);
    return relative == "."
               ? 0
               : static_cast<std::size_t>(std::distance(relative.begin(), relative.end()));
}

// Every item of a walk of `root`, and the hand-offs its visitor makes run
// after it, as relative path → depth below the root.
std::map<std::string, std::size_t> walkAll(const fs::path& root,
                                           const std::set<std::string>& handOffNames) {
    std::map<std::string, std::size_t> items;
    std::vector<FolderWalk> pending;
    auto first = FolderWalk::open(root);
    EXPECT_TRUE(first);
    pending.push_back(std::move(*first));
    while (!pending.empty()) {
        FolderWalk walk = std::move(pending.back());
        pending.pop_back();
        const std::size_t base = componentsBelow(root, walk.root());
        walk.run(
            [&](const FolderWalk::Item& item) {
                EXPECT_EQ(item.path(), item.folder / item.name);
                items[item.path().lexically_relative(root).string()] = base + item.depth;
                return handOffNames.contains(std::string(item.name)) ? FolderWalk::Step::handOff
                                                                     : FolderWalk::Step::descend;
            },
            [&](FolderWalk&& handed) { pending.push_back(std::move(handed)); },
            [](const fs::path& path, const PlatformError& error) {
                ADD_FAILURE() << path << ": " << error.description;
            });
    }
    return items;
}

TEST(FolderWalk, HandedOffFoldersTogetherVisitWhatOneWalkVisits) {
    MacTree mac;
    const fs::path root = makeTree(mac);

    const auto whole = walkAll(root, {});
    EXPECT_EQ(whole.size(), 14u);
    EXPECT_EQ(whole.at("one/two/three/d"), 4u);
    EXPECT_EQ(whole.at("a.txt"), 1u);
    // Handing off at several levels, a link among them (never entered) and
    // an empty folder.
    EXPECT_EQ(walkAll(root, {"one", "two", "five", "link", "empty"}), whole);
}

TEST(FolderWalk, AHandedOffFolderIsOpenedWhenItIsHandedOff) {
    MacTree mac;
    const fs::path root = makeTree(mac);
    auto walk = FolderWalk::open(root);
    ASSERT_TRUE(walk);
    std::vector<FolderWalk> handed;
    walk->run(
        [](const FolderWalk::Item& item) {
            return item.name == "one" ? FolderWalk::Step::handOff : FolderWalk::Step::descend;
        },
        [&](FolderWalk&& folder) { handed.push_back(std::move(folder)); });
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].root(), root / "one");

    // Renamed meanwhile: the handed-off walk still reads the folder it was
    // given, under the name it had.
    fs::rename(root / "one", root / "renamed");
    std::set<std::string> names;
    handed[0].run([&](const FolderWalk::Item& item) {
        names.insert(item.path().lexically_relative(root).string());
        return FolderWalk::Step::descend;
    });
    EXPECT_THAT(names, ::testing::Contains("one/two/three/d"));
    EXPECT_EQ(names.size(), 7u);
}

TEST(FolderWalk, AFolderThatCannotBeOpenedIsReportedInsteadOfHandedOff) {
    MacTree mac;
    const fs::path root = makeTree(mac);
    fs::permissions(root / "four", fs::perms::owner_all);

    const std::string answer = test::runAsUnprivilegedUser([&] {
        std::string text;
        auto walk = FolderWalk::open(root);
        if (!walk)
            return std::string("cannot open the root");
        walk->run([](const FolderWalk::Item&) { return FolderWalk::Step::handOff; },
                  [&](FolderWalk&& folder) { text += "handed " + folder.root().string() + "\n"; },
                  [&](const fs::path& path, const PlatformError& error) {
                      text += "error " + path.string() + " " + std::to_string(error.code) + "\n";
                  });
        return text;
    });

    EXPECT_THAT(answer, ::testing::HasSubstr("error " + (root / "four").string() + " 257\n"));
    EXPECT_THAT(answer, ::testing::Not(::testing::HasSubstr("handed " + (root / "four").string())));
    EXPECT_THAT(answer, ::testing::HasSubstr("handed " + (root / "one").string() + "\n"));
}

} // namespace
} // namespace dustwick
