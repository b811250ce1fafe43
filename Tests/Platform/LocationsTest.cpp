// SPDX-License-Identifier: MIT
#include "Platform/Locations.h"

#include "Support/ScopedEnvironment.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

// Reads the home folder that the user database records for the real user ID, or answers an empty
// path when getpwuid finds no entry.
fs::path passwordDatabaseHome() {
    const passwd* entry = getpwuid(getuid());
    return entry ? fs::path(entry->pw_dir) : fs::path();
}

// The variables of a relative or empty value, and of no value, are ignored.
const std::optional<std::string> ignoredValues[] = {std::nullopt, "", "relative/folder"};

// A HOME that passes through a symbolic link must come back unresolved: the expected value is the
// link path, not folder/real.
TEST(LocationsTest, HomeIsAnAbsoluteHOMEAsGivenLinksIncluded) {
    test::TemporaryFolder folder;
    fs::create_directories(folder.path() / "real");
    fs::create_directory_symlink(folder.path() / "real", folder.path() / "link");
    test::ScopedEnvironment environment("HOME", (folder.path() / "link").string());

    EXPECT_EQ(Locations::fromEnvironment().home, folder.path() / "link");
}

// Asserted first so that a machine with no home in the user database cannot pass the loop by
// comparing two empty paths.
TEST(LocationsTest, HomeFallsBackToThePasswordDatabase) {
    ASSERT_FALSE(passwordDatabaseHome().empty());
    for (const std::optional<std::string>& home : ignoredValues) {
        test::ScopedEnvironment environment("HOME", home);
        // The streamed label tells the three ignored values apart in a failure, printing unset for
        // the absent variable.
        EXPECT_EQ(Locations::fromEnvironment().home, passwordDatabaseHome())
            << home.value_or("unset");
    }
}

// The root is prefixed to absolute system paths, so /srv/fixture with /Library/Caches gives
// /srv/fixture/Library/Caches, and / maps to the bare root with no trailing separator.
TEST(LocationsTest, SystemPathsLieUnderAnAbsoluteSystemRoot) {
    {
        test::ScopedEnvironment environment("DUSTWICK_SYSTEM_ROOT", "/srv/fixture");
        const Locations locations = Locations::fromEnvironment();
        EXPECT_EQ(locations.systemRoot, fs::path("/srv/fixture"));
        EXPECT_EQ(locations.systemPath("/Library/Caches"), fs::path("/srv/fixture/Library/Caches"));
        EXPECT_EQ(locations.systemPath("/"), fs::path("/srv/fixture"));
    }
    for (const std::optional<std::string>& root : ignoredValues) {
        test::ScopedEnvironment environment("DUSTWICK_SYSTEM_ROOT", root);
        const Locations locations = Locations::fromEnvironment();
        EXPECT_EQ(locations.systemRoot, fs::path("/")) << root.value_or("unset");
        EXPECT_EQ(locations.systemPath("/Library/Caches"), fs::path("/Library/Caches"));
    }
}

TEST(LocationsTest, ToolsAreAbsoluteStandInsOrTheRealTools) {
    // Each row names the variable, a pointer to the Locations member it sets, and the path
    // expected when the variable is ignored; .*tool reads that member from a fresh Locations.
    const std::vector<std::tuple<const char*, fs::path Locations::*, fs::path>> tools = {
        {"DUSTWICK_LAUNCHCTL", &Locations::launchctl, "/bin/launchctl"},
        {"DUSTWICK_SFLTOOL", &Locations::sfltool, "/usr/bin/sfltool"},
    };
    for (const auto& [variable, tool, real] : tools) {
        {
            // The path /srv/fixture/tool is never created, so an absolute value is taken without
            // any check that a file is there.
            test::ScopedEnvironment environment(variable, "/srv/fixture/tool");
            EXPECT_EQ(Locations::fromEnvironment().*tool, fs::path("/srv/fixture/tool"))
                << variable;
        }
        for (const std::optional<std::string>& value : ignoredValues) {
            test::ScopedEnvironment environment(variable, value);
            EXPECT_EQ(Locations::fromEnvironment().*tool, real)
                << variable << " " << value.value_or("unset");
        }
    }
}

} // namespace
} // namespace dustwick
