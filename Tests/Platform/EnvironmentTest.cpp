// SPDX-License-Identifier: MIT
#include "Platform/Environment.h"

#include "Support/ScopedEnvironment.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

// The home directory that the password database lists for the real user id, or an empty path when
// there is no entry; the fallback test expects this value.
fs::path passwordDatabaseHome() {
    const passwd* entry = getpwuid(getuid());
    return entry ? fs::path(entry->pw_dir) : fs::path();
}

// A HOME that names a symbolic link comes back as written, not resolved to the folder it points
// at.
TEST(EnvironmentTest, HomeIsAnAbsoluteHOMEAsGivenLinksIncluded) {
    test::TemporaryFolder folder;
    fs::create_directories(folder.path() / "real");
    fs::create_directory_symlink(folder.path() / "real", folder.path() / "link");
    test::ScopedEnvironment environment("HOME", (folder.path() / "link").string());

    EXPECT_EQ(Environment::homeDirectory(), folder.path() / "link");
}

TEST(EnvironmentTest, HomeFallsBackToThePasswordDatabase) {
    // Asserted first, so that an empty database answer cannot let the comparisons below pass by
    // matching an empty result.
    ASSERT_FALSE(passwordDatabaseHome().empty());
    // An unset, empty or relative HOME is ignored in favour of the database.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/home")}) {
        test::ScopedEnvironment environment("HOME", home);
        EXPECT_EQ(Environment::homeDirectory(), passwordDatabaseHome()) << home.value_or("unset");
    }
}

TEST(EnvironmentTest, SystemPathsLieUnderAnAbsoluteSystemRoot) {
    {
        // With an absolute root, a system path is the root joined with the path, and "/" maps to
        // the root itself with no trailing slash.
        test::ScopedEnvironment environment("DUSTWICK_SYSTEM_ROOT", "/srv/fixture");
        EXPECT_EQ(Environment::systemRoot(), fs::path("/srv/fixture"));
        EXPECT_EQ(Environment::systemPath("/Library/Caches"),
                  fs::path("/srv/fixture/Library/Caches"));
        EXPECT_EQ(Environment::systemPath("/"), fs::path("/srv/fixture"));
    }
    // An unset or relative root falls back to "/", which leaves system paths unchanged.
    for (const std::optional<std::string>& root :
         {std::optional<std::string>(), std::optional<std::string>("relative/root")}) {
        test::ScopedEnvironment environment("DUSTWICK_SYSTEM_ROOT", root);
        EXPECT_EQ(Environment::systemRoot(), fs::path("/")) << root.value_or("unset");
        EXPECT_EQ(Environment::systemPath("/Library/Caches"), fs::path("/Library/Caches"));
    }
}

} // namespace
} // namespace dustwick
