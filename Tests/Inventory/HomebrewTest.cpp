// SPDX-License-Identifier: MIT
#include "Inventory/Homebrew.h"

#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dustwick {
namespace {

using test::Caskroom;
using test::MacTree;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(Homebrew, WithoutHomebrewNothingIsACask) {
    MacTree mac;
    EXPECT_THAT(Homebrew::caskroomRoots(mac.locations()), IsEmpty());
    EXPECT_THAT(Homebrew::installedCasks(Homebrew::caskroomRoots(mac.locations())), IsEmpty());
    EXPECT_EQ(Homebrew::caskToken("Firefox.app", Homebrew::installedCasks(
                                                     Homebrew::caskroomRoots(mac.locations()))),
              std::nullopt);
}

TEST(Homebrew, CaskroomRootsAreTheExistingOnesInTheirOrder) {
    MacTree mac;
    mac.folder("/usr/local/Caskroom");
    EXPECT_THAT(Homebrew::caskroomRoots(mac.locations()),
                ElementsAre(mac.real("/usr/local/Caskroom")));
    mac.folder("/opt/homebrew/Caskroom");
    EXPECT_THAT(Homebrew::caskroomRoots(mac.locations()),
                ElementsAre(mac.real("/opt/homebrew/Caskroom"), mac.real("/usr/local/Caskroom")));
}

TEST(Homebrew, InstalledCasksListTheApplicationsOfEveryVersionOnce) {
    MacTree mac;
    // Two versions of one application, and a second one in the newer version.
    mac.caskApp("zed", "1.0", "Zed.app");
    mac.caskApp("zed", "1.1", "Zed.app");
    mac.caskApp("zed", "1.1", "Zed Preview.app");
    // Casks without an application: a package, a command-line tool.
    mac.file("/opt/homebrew/Caskroom/acme-driver/2.0/AcmeDriver.pkg", "x");
    mac.file("/opt/homebrew/Caskroom/acme-cli/3.0/acme", "x");
    // Homebrew's own hidden folder inside a token, and hidden entries.
    mac.caskApp("firefox", "120.0", "Firefox.app");
    mac.caskApp("firefox", ".metadata", "Old.app");
    mac.caskApp(".hidden-token", "1.0", "Hidden.app");
    mac.caskApp("firefox", "120.0", ".Shadow.app");
    // A token that is a file, a version that is a file.
    mac.file("/opt/homebrew/Caskroom/stray-file", "x");
    mac.file("/opt/homebrew/Caskroom/bravo/1.0", "x");
    mac.caskApp("bravo", "2.0", "Bravo.app");
    // A token in both Caskrooms gives two entries, the first Caskroom's first.
    mac.caskApp("alpha", "1.0", "Alpha.app");
    mac.caskApp("alpha", "0.9", "Alpha Old.app", Caskroom::usrLocal);
    // An ".app" entry counts by its name, whatever it is.
    mac.file("/usr/local/Caskroom/delta/1.0/Delta.app", "x");

    EXPECT_THAT(
        Homebrew::installedCasks(Homebrew::caskroomRoots(mac.locations())),
        ElementsAre(CaskInstall{"alpha", {"Alpha.app"}}, CaskInstall{"alpha", {"Alpha Old.app"}},
                    CaskInstall{"bravo", {"Bravo.app"}}, CaskInstall{"delta", {"Delta.app"}},
                    CaskInstall{"firefox", {"Firefox.app"}},
                    CaskInstall{"zed", {"Zed Preview.app", "Zed.app"}}));
    // Other folders than the Caskrooms; a missing one counts as empty.
    EXPECT_THAT(
        Homebrew::installedCasks(
            Homebrew::Folders{mac.real("/usr/local/Caskroom"), mac.real("/missing")}),
        ElementsAre(CaskInstall{"alpha", {"Alpha Old.app"}}, CaskInstall{"delta", {"Delta.app"}}));
}

TEST(Homebrew, CaskTokenMatchesTheBundleNameExactlyAndTheFirstCaskWins) {
    const std::vector<CaskInstall> casks = {
        {"acme", {"Acme.app", "Foo.app"}},
        {"foo", {"Foo.app"}},
        {"lower", {"bar.app"}},
    };
    EXPECT_EQ(Homebrew::caskToken("Foo.app", casks), "acme");
    EXPECT_EQ(Homebrew::caskToken("bar.app", casks), "lower");
    EXPECT_EQ(Homebrew::caskToken("Bar.app", casks), std::nullopt);
    EXPECT_EQ(Homebrew::caskToken("Foo", casks), std::nullopt);
}

} // namespace
} // namespace dustwick
