// SPDX-License-Identifier: MIT
#include "Inventory/AppInventory.h"

#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::BundleInfo;
using test::MacTree;
using test::PlistFormat;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Identifiers in the order the inventory answered them, for matchers that check order.
std::vector<std::string> bundleIDs(const std::vector<InstalledApp>& apps) {
    std::vector<std::string> ids;
    for (const auto& app : apps)
        ids.push_back(app.bundleID);
    return ids;
}

// The same for identities, whose order the tests also check.
std::vector<std::string> bundleIDs(const std::vector<AppIdentity>& identities) {
    std::vector<std::string> ids;
    for (const auto& identity : identities)
        ids.push_back(identity.bundleID);
    return ids;
}

// Display names in the inventory's order, to check how it sorts.
std::vector<std::string> names(const std::vector<InstalledApp>& apps) {
    std::vector<std::string> result;
    for (const auto& app : apps)
        result.push_back(app.name);
    return result;
}

// The inventory's answers for the tree's own folders.
Findings<InstalledApp> defaultApps(const MacTree& mac) {
    // value() unwraps the search's result. These helpers pass no stop token; the tests that stop a
    // search call discoverApps directly.
    return AppInventory::discoverApps(AppInventory::defaultDirectories(mac.locations())).value();
}

// launchAgentIdentities answers Findings itself, so there is nothing to unwrap.
Findings<AppIdentity> launchJobApps(const MacTree& mac) {
    return AppInventory::launchAgentIdentities(
        AppInventory::launchAgentDirectories(mac.locations()));
}

// readBundle ---------------------------------------------------------------

struct ReadCase {
    // The case's name serves both as the test name suffix and as what PrintTo shows.
    const char* name;
    const char* bundlePath; // a tree path
    // What the tree writes into the bundle's Info.plist, including its format.
    BundleInfo info;
    // Nothing when the bundle is no application.
    std::optional<AppIdentity> expected;
    // The version readBundle should report. Cases that leave it out expect none.
    std::optional<std::string> version = std::nullopt;
};

// Without this, gtest would print the case as raw bytes. The name is enough to find it.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class AppInventoryReadBundle : public testing::TestWithParam<ReadCase> {};

TEST_P(AppInventoryReadBundle, ReadsTheBundleAsTheListShowsIt) {
    const ReadCase& c = GetParam();
    // Each case builds its own tree, so no bundle carries over between cases.
    MacTree mac;
    // mac.app builds the bundle from info at the tree path and answers its real path, which
    // bundleURL must equal.
    const fs::path url = mac.app(c.bundlePath, c.info);

    const auto app = AppInventory::readBundle(url);

    // readBundle gives nothing exactly when the case expects no application.
    ASSERT_EQ(app.has_value(), c.expected.has_value());
    if (!app)
        return;
    // identity() is compared whole: identifier, name and the sorted alternative names.
    EXPECT_EQ(app->identity(), *c.expected);
    EXPECT_EQ(app->bundleURL, url);
    EXPECT_EQ(app->version, c.version);
}

// Every ".app" is dropped in one left-to-right pass. So "Q..appapp.app" loses the ".app" at index
// 2 and the final one, joining "Q." and "app" into "Q.app" with no second pass. Alternative names
// come from the bundle name and the display name when they are strings. Any name canonically equal
// to the main name is dropped, duplicates are removed, and the rest sort by bytes, so "Zeta"
// precedes "acme". A missing, garbled or truncated Info.plist, or an identifier that is not a
// string, gives no application.
INSTANTIATE_TEST_SUITE_P(
    Bundles, AppInventoryReadBundle,
    testing::Values(
        ReadCase{"XMLInfo",
                 "/Applications/Acme Editor.app",
                 {.bundleID = "com.acme.editor", .version = "2.1"},
                 AppIdentity{"com.acme.editor", "Acme Editor", {}},
                 "2.1"},
        ReadCase{"BinaryInfo",
                 "/Applications/Acme Editor.app",
                 {.bundleID = "com.acme.editor", .version = "2.1", .format = PlistFormat::binary},
                 AppIdentity{"com.acme.editor", "Acme Editor", {}},
                 "2.1"},
        ReadCase{"NoIdentifier", "/Applications/Acme.app", {.name = "Acme"}, std::nullopt},
        ReadCase{"IdentifierNotAString",
                 "/Applications/Acme.app",
                 {.extra = {{"CFBundleIdentifier", 42}}},
                 std::nullopt},
        ReadCase{"NoInfoPlist",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .format = PlistFormat::missing},
                 std::nullopt},
        ReadCase{"GarbageInfoPlist",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .format = PlistFormat::garbage},
                 std::nullopt},
        ReadCase{"TruncatedXMLInfoPlist",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .format = PlistFormat::truncatedXML},
                 std::nullopt},
        ReadCase{"TruncatedBinaryInfoPlist",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .format = PlistFormat::truncatedBinary},
                 std::nullopt},
        // Every ".app" goes, wherever it stands, in one pass over the name.
        ReadCase{"AppTextInTheMiddle",
                 "/Applications/My.app Tools.app",
                 {.bundleID = "com.acme.tools"},
                 AppIdentity{"com.acme.tools", "My Tools", {}}},
        ReadCase{"AppTextBroughtTogetherIsKept",
                 "/Applications/Q..appapp.app",
                 {.bundleID = "com.acme.q"},
                 AppIdentity{"com.acme.q", "Q.app", {}}},
        ReadCase{"ReplacementIsCaseSensitive",
                 "/Applications/Shout.APP.app",
                 {.bundleID = "com.acme.shout"},
                 AppIdentity{"com.acme.shout", "Shout.APP", {}}},
        ReadCase{"BundleNameEqualToTheNameIsDropped",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .name = "Acme"},
                 AppIdentity{"com.acme", "Acme", {}}},
        ReadCase{
            "NumberBundleNameIsIgnored",
            "/Applications/Acme.app",
            {.bundleID = "com.acme", .displayName = "Acme Pro", .extra = {{"CFBundleName", 42}}},
            AppIdentity{"com.acme", "Acme", {"Acme Pro"}}},
        ReadCase{"AlternativeNamesSorted",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .name = "Acme Zeta", .displayName = "Acme Beta"},
                 AppIdentity{"com.acme", "Acme", {"Acme Beta", "Acme Zeta"}}},
        ReadCase{"AlternativeNamesSortedByBytes",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .name = "Zeta", .displayName = "acme"},
                 AppIdentity{"com.acme", "Acme", {"Zeta", "acme"}}},
        ReadCase{"AlternativeNamesWithoutDuplicates",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .name = "Acme X", .displayName = "Acme X"},
                 AppIdentity{"com.acme", "Acme", {"Acme X"}}},
        ReadCase{"AlternativeNameDiffersInCase",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .name = "ACME"},
                 AppIdentity{"com.acme", "Acme", {"ACME"}}},
        // "é" precomposed in the file name, decomposed in the Info.plist: the
        // same name.
        ReadCase{"CanonicallyEqualNameIsDropped",
                 "/Applications/Caf\u00e9.app",
                 {.bundleID = "com.acme.cafe", .name = "Cafe\u0301"},
                 AppIdentity{"com.acme.cafe", "Caf\u00e9", {}}},
        ReadCase{"VersionNotAString",
                 "/Applications/Acme.app",
                 {.bundleID = "com.acme", .extra = {{"CFBundleShortVersionString", 2.5}}},
                 AppIdentity{"com.acme", "Acme", {}},
                 std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// A plain file named like a bundle and a path that does not exist both give nothing.
TEST(AppInventory, ReadBundleAnswersNothingForAFileOrAMissingPath) {
    MacTree mac;
    EXPECT_EQ(AppInventory::readBundle(mac.file("/Applications/Plain.app", "not a folder")),
              std::nullopt);
    EXPECT_EQ(AppInventory::readBundle(mac.real("/Applications/Missing.app")), std::nullopt);
}

// discoverApps -------------------------------------------------------------

TEST(AppInventory, DefaultDirectoriesAreTheSystemsThenTheUsersApplications) {
    MacTree mac;
    // The system folder comes first, which decides the winner when both folders hold the same
    // identifier.
    EXPECT_THAT(AppInventory::defaultDirectories(mac.locations()),
                ElementsAre(mac.real("/Applications"), mac.real("~/Applications")));
}

TEST(AppInventory, DiscoversAppsOfBothFoldersSortedByNameIgnoringCase) {
    MacTree mac;
    mac.app("/Applications/Gamma.app", {.bundleID = "com.acme.gamma"});
    mac.app("~/Applications/beta.app", {.bundleID = "com.acme.beta"});
    mac.app("/Applications/alpha.app", {.bundleID = "com.acme.alpha"});
    mac.app("/Applications/Delta.app", {.bundleID = "com.acme.delta"});

    // Ignoring case puts "alpha" before "Delta"; plain byte order would put both capitalised names
    // first.
    EXPECT_THAT(names(defaultApps(mac).items), ElementsAre("alpha", "beta", "Delta", "Gamma"));
}

TEST(AppInventory, FirstCopyOfAnIdentifierWins) {
    MacTree mac;
    // The system copy is found first because its folder is searched first. Its version "2" is kept
    // and the user's copy is dropped.
    const auto system = mac.app("/Applications/Acme.app", {.bundleID = "com.acme", .version = "2"});
    mac.app("~/Applications/Acme.app", {.bundleID = "com.acme", .version = "1"});
    // Identifiers are compared exactly: another case is another application.
    mac.app("~/Applications/Acme Old.app", {.bundleID = "com.Acme"});

    const auto apps = defaultApps(mac).items;

    // "com.Acme" stays a separate application, listed second because "Acme Old" sorts after
    // "Acme".
    ASSERT_THAT(bundleIDs(apps), ElementsAre("com.acme", "com.Acme"));
    EXPECT_EQ(apps[0].bundleURL, system);
    EXPECT_EQ(apps[0].version, "2");
}

TEST(AppInventory, LooksOneFolderDeepForExactlyTheAppExtension) {
    MacTree mac;
    mac.app("/Applications/Top.app", {.bundleID = "com.acme.top"});
    mac.app("/Applications/Utilities/Tool.app", {.bundleID = "com.acme.tool"});
    mac.app("/Applications/Utilities/Deep/Deeper.app", {.bundleID = "com.acme.deeper"});
    mac.app("/Applications/Capital.App", {.bundleID = "com.acme.capital"});
    mac.app("/Applications/Utilities/Capital.App", {.bundleID = "com.acme.capital2"});
    mac.app("/Applications/No Identifier.app", {.name = "No Identifier"});
    mac.app("/Applications/.Hidden.app", {.bundleID = "com.acme.hidden"});
    // An ".app" entry that is no application is not a folder to look into.
    mac.app("/Applications/Suite.app/Inner.app", {.bundleID = "com.acme.inner"});
    mac.file("/Applications/Utilities/notes.txt", "x");
    mac.file("/Applications/readme.txt", "x");

    // Only Top and Utilities/Tool qualify. Deeper lies two folders down, ".App" is not ".app", one
    // bundle lacks an identifier, ".Hidden" is skipped, and Suite.app is not entered.
    EXPECT_THAT(bundleIDs(defaultApps(mac).items),
                UnorderedElementsAre("com.acme.top", "com.acme.tool"));
}

TEST(AppInventory, FollowsALinkedAppButKeepsTheLinksPath) {
    MacTree mac;
    mac.app("/opt/Linked.app", {.bundleID = "com.acme.linked"});
    // The target lies outside both searched folders, so only the link under /Applications can make
    // it found.
    const auto link = mac.link("/Applications/Linked.app", "/opt/Linked.app");

    const auto apps = defaultApps(mac).items;

    ASSERT_THAT(bundleIDs(apps), ElementsAre("com.acme.linked"));
    // bundleURL is the link's path, not /opt/Linked.app.
    EXPECT_EQ(apps[0].bundleURL, link);
}

// A folder that cannot be listed gives nothing; unless it is missing, it is
// said to be unreadable.
TEST(AppInventory, FoldersThatCannotBeListedGiveNothing) {
    MacTree mac;
    mac.app("/Applications/Acme.app", {.bundleID = "com.acme"});
    const auto file = mac.file("/not-a-folder", "x");

    // Three folders are searched: one missing, one a plain file and one real.
    const auto found = AppInventory::discoverApps(AppInventory::Folders{mac.real("/missing"), file,
                                                                        mac.real("/Applications")})
                           .value();
    EXPECT_THAT(found.items, ElementsAre(testing::Field(&InstalledApp::bundleID, "com.acme")));
    // Only the file is listed as unreadable; the missing folder is passed over silently.
    EXPECT_THAT(found.unreadableURLs, ElementsAre(file));
    // No folders at all gives empty findings, not an error.
    EXPECT_EQ(AppInventory::discoverApps(AppInventory::Folders{}).value(),
              Findings<InstalledApp>{});
    // The defaults with neither Applications folder present.
    MacTree empty;
    EXPECT_EQ(defaultApps(empty), Findings<InstalledApp>{});
}

// As the unprivileged user, the closed folders of every search are said to
// be unreadable, in path order, beside what could be read.
TEST(AppInventory, AsAnotherUserClosedFoldersAreSaidToBeUnreadable) {
    MacTree mac;
    // makeReachable lets the other user walk down to the fixture, so only the folders closed below
    // are refused.
    test::makeReachable(mac.fixtureFolder());
    mac.app("/Applications/Acme.app", {.bundleID = "com.acme"});
    mac.bundle("/Applications/Acme.app/Contents/PlugIns/Share.appex", {.bundleID = "com.acme.s"});
    mac.app("/Applications/Utilities/Tool.app", {.bundleID = "com.acme.tool"});
    mac.app("~/Applications/Beta.app", {.bundleID = "com.beta"});
    mac.bundle("~/Library/QuickLook/Viewer.qlgenerator", {.bundleID = "com.acme.viewer"});
    mac.launchAgent("/Library/LaunchAgents/com.acme.agent.plist",
                    {.program = mac.file("/Applications/Acme.app/Contents/MacOS/agent", "#!")});
    // Five folders, spread across every kind of search, are closed with mode 0700 so that the
    // unprivileged user cannot list them.
    for (const char* closed :
         {"/Applications/Utilities", "~/Applications", "/Applications/Acme.app/Contents/PlugIns",
          "~/Library/QuickLook", "/Library/LaunchAgents"})
        test::closeToUnprivilegedUser(mac.real(closed), fs::perms(0700));

    // The lambda runs as the unprivileged user and hands back its text for comparison here.
    const std::string answer = test::runAsUnprivilegedUser([&] {
        std::string text;
        const auto listFindings = [&](const auto& findings) {
            for (const auto& item : findings.items)
                text += item.bundleID + "\n";
            for (const fs::path& url : findings.unreadableURLs)
                text += "unreadable " + url.lexically_relative(mac.fixtureFolder()).string() + "\n";
        };
        listFindings(defaultApps(mac));
        text += "--\n";
        listFindings(AppInventory::orphanClaimants(mac.locations()).value());
        return text;
    });
    // The app list finds only com.acme and names its two closed folders. The claimant search also
    // looks at plug-ins, QuickLook and launch agents, so it names all five. Each list is sorted by
    // path.
    EXPECT_EQ(answer, "com.acme\n"
                      "unreadable home/Applications\n"
                      "unreadable root/Applications/Utilities\n"
                      "--\n"
                      "com.acme\n"
                      "unreadable home/Applications\n"
                      "unreadable home/Library/QuickLook\n"
                      "unreadable root/Applications/Acme.app/Contents/PlugIns\n"
                      "unreadable root/Applications/Utilities\n"
                      "unreadable root/Library/LaunchAgents\n");
}

// Asked to stop, a search answers that it was stopped; a token never stopped
// changes nothing.
TEST(AppInventory, AStoppedSearchAnswersStopped) {
    MacTree mac;
    mac.app("/Applications/Acme.app", {.bundleID = "com.acme"});
    const Locations locations = mac.locations();
    // Both searches reuse one set of locations and folders, so the stopped and unstopped answers
    // can be compared.
    const AppInventory::Folders folders = AppInventory::defaultDirectories(locations);
    std::stop_source stopped;
    // The stop is requested before either call, so both answer Stopped instead of findings.
    stopped.request_stop();
    const auto apps = AppInventory::discoverApps(folders, stopped.get_token());
    ASSERT_FALSE(apps);
    EXPECT_EQ(apps.error(), Stopped{});
    const auto claimants = AppInventory::orphanClaimants(locations, stopped.get_token());
    ASSERT_FALSE(claimants);
    EXPECT_EQ(claimants.error(), Stopped{});

    // A token that is never stopped must give answers equal to the calls made without one.
    const std::stop_source never;
    EXPECT_EQ(AppInventory::discoverApps(folders, never.get_token()),
              AppInventory::discoverApps(folders));
    EXPECT_EQ(AppInventory::orphanClaimants(locations, never.get_token()),
              AppInventory::orphanClaimants(locations));
}

TEST(AppInventory, NamesThatCompareEqualKeepTheOrderFound) {
    // Enough equal names, mixed with others, for an unstable sort to show.
    MacTree mac;
    // Filled in folder order 00 to 39, which is the order the twins must keep.
    AppInventory::Folders folders;
    std::vector<std::string> twins;
    for (int i = 0; i < 40; ++i) {
        // Eight bytes hold the two zero-padded digits and the terminator, with room to spare.
        char number[8];
        std::snprintf(number, sizeof number, "%02d", i);
        const std::string folder = std::string("/Folder ") + number;
        // "twin" and "TWIN" are equal when case is ignored, so only a stable sort keeps them in
        // folder order.
        const std::string twinName = i % 2 == 0 ? "twin" : "TWIN";
        mac.app(folder + "/" + twinName + ".app",
                {.bundleID = std::string("com.acme.twin") + number});
        mac.app(folder + "/Other " + number + ".app",
                {.bundleID = std::string("com.acme.other") + number});
        mac.app(folder + "/Another " + number + ".app",
                {.bundleID = std::string("com.acme.another") + number});
        folders.push_back(mac.real(folder));
        twins.push_back(std::string("com.acme.twin") + number);
    }

    std::vector<std::string> foundTwins;
    const auto apps = AppInventory::discoverApps(folders).value().items;
    for (const auto& app : apps) {
        if (app.bundleID.starts_with("com.acme.twin"))
            foundTwins.push_back(app.bundleID);
    }
    // The twins must come out as found: com.acme.twin00 through com.acme.twin39, in folder order.
    EXPECT_EQ(foundTwins, twins);
}

// embeddedIdentities -------------------------------------------------------

TEST(AppInventory, EmbeddedIdentitiesFollowTheSubfolderOrderOneLevelDeep) {
    MacTree mac;
    const std::string foo = "/Applications/Foo.app";
    // One nested bundle in each subfolder, named against the alphabet.
    mac.app(foo + "/Contents/Zeta.app", {.bundleID = "com.foo.1"});
    mac.app(foo + "/Contents/MacOS/Yotta.app", {.bundleID = "com.foo.2"});
    mac.app(foo + "/Contents/Applications/Xylo.app", {.bundleID = "com.foo.3"});
    mac.app(foo + "/Contents/Frameworks/Updater.app", {.bundleID = "com.foo.4"});
    mac.app(foo + "/Contents/Library/LoginItems/Foo Helper.app", {.bundleID = "com.foo.5"});
    mac.bundle(foo + "/Contents/XPCServices/Renderer.xpc", {.bundleID = "com.foo.6"});
    mac.bundle(foo + "/Contents/PlugIns/Share.appex", {.bundleID = "com.foo.7"});
    mac.bundle(foo + "/Contents/Helpers/Legacy.plugin", {.bundleID = "com.foo.8"});
    mac.app(foo + "/Contents/SharedSupport/Assistant.app", {.bundleID = "com.foo.9"});
    // Not taken: other extensions (compared exactly), bundles without an
    // identifier, and anything nested deeper.
    mac.bundle(foo + "/Contents/Frameworks/Kit.framework", {.bundleID = "com.foo.kit"});
    mac.bundle(foo + "/Contents/PlugIns/Loud.APPEX", {.bundleID = "com.foo.loud"});
    mac.bundle(foo + "/Contents/XPCServices/Bare.xpc", {.name = "Bare"});
    mac.app(foo + "/Contents/Library/LoginItems/Foo Helper.app/Contents/Library/LoginItems/"
                  "Deeper.app",
            {.bundleID = "com.foo.deeper"});
    // Resources is not among the searched subfolders, so this app is left out even though it sits
    // at the same depth.
    mac.app(foo + "/Contents/Resources/Resource.app", {.bundleID = "com.foo.resource"});
    const auto app = mac.app(foo, {.bundleID = "com.foo"});

    // readBundle of the outer app must succeed; the dereference assumes it does.
    const auto identities =
        AppInventory::embeddedIdentities({*AppInventory::readBundle(app)}).items;

    // The expected order follows the subfolders searched: Contents itself, MacOS, Applications,
    // Frameworks, Library/LoginItems, XPCServices, PlugIns, Helpers, SharedSupport. The bundle
    // names run backward through the alphabet, so sorting by name would fail.
    EXPECT_THAT(bundleIDs(identities),
                ElementsAre("com.foo.1", "com.foo.2", "com.foo.3", "com.foo.4", "com.foo.5",
                            "com.foo.6", "com.foo.7", "com.foo.8", "com.foo.9"));
    // The helper's name is its file name without ".app".
    EXPECT_EQ(identities[4], (AppIdentity{"com.foo.5", "Foo Helper", {}}));
}

TEST(AppInventory, EmbeddedIdentitiesGoAppByAppWithDuplicatesKept) {
    MacTree mac;
    mac.app("/Applications/A.app/Contents/Library/LoginItems/A Helper.app",
            {.bundleID = "com.a.helper"});
    mac.bundle("/Applications/B.app/Contents/XPCServices/B Service.xpc",
               {.bundleID = "com.b.service"});
    const auto a = *AppInventory::readBundle(mac.app("/Applications/A.app", {.bundleID = "com.a"}));
    const auto b = *AppInventory::readBundle(mac.app("/Applications/B.app", {.bundleID = "com.b"}));

    // The input b, a, b gives each app's embedded bundles in that order, with the repeated b
    // listed twice.
    EXPECT_THAT(bundleIDs(AppInventory::embeddedIdentities({b, a, b}).items),
                ElementsAre("com.b.service", "com.a.helper", "com.b.service"));
}

// auxiliary bundles --------------------------------------------------------

TEST(AppInventory, AuxiliaryDirectoriesPutTheSystemBeforeTheUserForEachName) {
    MacTree mac;
    // Five folder names, each with the system folder before the user's, give ten folders in all.
    EXPECT_THAT(AppInventory::auxiliaryBundleDirectories(mac.locations()),
                ElementsAre(mac.real("/Library/Input Methods"), mac.real("~/Library/Input Methods"),
                            mac.real("/Library/PreferencePanes"),
                            mac.real("~/Library/PreferencePanes"),
                            mac.real("/Library/Screen Savers"), mac.real("~/Library/Screen Savers"),
                            mac.real("/Library/QuickLook"), mac.real("~/Library/QuickLook"),
                            mac.real("/Library/Spotlight"), mac.real("~/Library/Spotlight")));
}

TEST(AppInventory, AuxiliaryIdentitiesTakeEveryBundleWhateverItsExtension) {
    MacTree mac;
    mac.bundle("/Library/Spotlight/Importer.mdimporter", {.bundleID = "com.acme.importer"});
    mac.bundle("/Library/QuickLook/Viewer.qlgenerator", {.bundleID = "com.acme.viewer"});
    mac.bundle("~/Library/Screen Savers/Waves.saver", {.bundleID = "com.acme.waves"});
    mac.bundle("~/Library/PreferencePanes/Bare.prefPane", {.name = "Bare"});
    mac.app("~/Library/Input Methods/Typist.app", {.bundleID = "com.acme.typist"});
    mac.file("~/Library/QuickLook/readme.txt", "x");
    // Folders other than the ten are not looked at.
    mac.bundle("/Library/Extensions/Driver.kext", {.bundleID = "com.acme.driver"});

    const auto identities =
        AppInventory::auxiliaryIdentities(AppInventory::auxiliaryBundleDirectories(mac.locations()))
            .items;

    // The order follows the folders: Input Methods, then Screen Savers, QuickLook and Spotlight.
    // The bundle without an identifier and the text file are skipped.
    EXPECT_THAT(bundleIDs(identities), ElementsAre("com.acme.typist", "com.acme.waves",
                                                   "com.acme.viewer", "com.acme.importer"));
    // Unlike an application's name, an auxiliary bundle's name keeps its extension.
    EXPECT_EQ(identities[2], (AppIdentity{"com.acme.viewer", "Viewer.qlgenerator", {}}));
}

TEST(AppInventory, AuxiliaryIdentitiesOfGivenFolders) {
    MacTree mac;
    mac.bundle("/Plugins/One.bundle", {.bundleID = "com.acme.one"});
    mac.bundle("~/Library/QuickLook/Viewer.qlgenerator", {.bundleID = "com.acme.viewer"});

    // The missing folder adds nothing and is not reported as unreadable. ~/Library/QuickLook is
    // not searched, because only the given folders are.
    EXPECT_EQ(AppInventory::auxiliaryIdentities(
                  AppInventory::Folders{mac.real("/Plugins"), mac.real("/missing")}),
              (Findings<AppIdentity>{{{"com.acme.one", "One.bundle", {}}}, {}}));
}

// launchAgentIdentities ----------------------------------------------------

TEST(AppInventory, DaemonInsideALoginItemClaimsBothAppsAndAllNestedInTheOuter) {
    MacTree mac;
    const std::string foo = "/Applications/Foo.app";
    const std::string helper = foo + "/Contents/Library/LoginItems/Foo Helper.app";
    mac.app(foo, {.bundleID = "com.foo"});
    mac.app(helper, {.bundleID = "com.foo.helper"});
    mac.bundle(foo + "/Contents/XPCServices/Foo Renderer.xpc", {.bundleID = "com.foo.renderer"});
    const auto program = mac.file(helper + "/Contents/MacOS/Foo Helper", "#!");
    // The job's program lies inside Foo Helper, which sits inside Foo.
    mac.launchDaemon("/Library/LaunchDaemons/com.foo.helper.plist",
                     {.label = "com.foo.helper",
                      .programArguments = {program, "--daemon"},
                      .format = PlistFormat::binary});

    // The claim runs from the innermost app around the program, com.foo.helper, out to com.foo. It
    // then adds every bundle nested in the outer app, so the helper appears twice.
    EXPECT_THAT(bundleIDs(launchJobApps(mac).items),
                ElementsAre("com.foo.helper", "com.foo", "com.foo.helper", "com.foo.renderer"));
}

TEST(AppInventory, LaunchJobFoldersAreTheUsersAgentsThenTheSystemsAgentsThenDaemons) {
    MacTree mac;
    auto appWithAgent = [&](const std::string& name, const std::string& plist) {
        const std::string app = "/Applications/" + name + ".app";
        mac.app(app, {.bundleID = "com.acme." + name});
        mac.launchAgent(plist, {.program = mac.file(app + "/Contents/MacOS/" + name, "#!")});
    };
    appWithAgent("daemon", "/Library/LaunchDaemons/com.acme.daemon.plist");
    appWithAgent("system", "/Library/LaunchAgents/com.acme.system.plist");
    appWithAgent("user", "~/Library/LaunchAgents/com.acme.user.plist");

    // The apps are made in the reverse of the expected order, so the result shows the folder
    // order: user agents, then system agents, then daemons.
    EXPECT_THAT(bundleIDs(launchJobApps(mac).items),
                ElementsAre("com.acme.user", "com.acme.system", "com.acme.daemon"));
}

TEST(AppInventory, LaunchJobsWithoutAUsableProgramInAnAppClaimNothing) {
    MacTree mac;
    const std::string foo = "/Applications/Foo.app";
    mac.app(foo, {.bundleID = "com.foo"});
    const auto program = mac.file(foo + "/Contents/MacOS/foo", "#!");
    // Every job below is set up to claim nothing, each for a different reason.
    const auto agents = "~/Library/LaunchAgents/";
    // "foo" is a relative program path and is not resolved to the app.
    mac.launchAgent(std::string(agents) + "relative.plist", {.programArguments = {"foo", "-v"}});
    mac.launchAgent(std::string(agents) + "gone.plist",
                    {.program = mac.real(foo + "/Contents/MacOS/removed")});
    mac.launchAgent(std::string(agents) + "none.plist", {.label = "com.foo.none"});
    mac.launchAgent(std::string(agents) + "garbage.plist",
                    {.program = program, .format = PlistFormat::garbage});
    // The program exists, but in no application bundle.
    mac.launchAgent(std::string(agents) + "tool.plist",
                    {.program = mac.file("/usr/local/bin/foo-tool", "#!")});
    // A program path is data: it is never looked for under the system root.
    mac.launchAgent(std::string(agents) + "tree.plist", {.program = foo + "/Contents/MacOS/foo"});
    // Only ".plist" files are read.
    mac.launchAgent(std::string(agents) + "saved.plist.bak", {.program = program});
    // ".PLIST" differs in case from ".plist", so this file is skipped just like "saved.plist.bak".
    mac.launchAgent(std::string(agents) + "hidden.PLIST", {.program = program});

    // All eight jobs together give empty findings with nothing listed as unreadable.
    EXPECT_EQ(launchJobApps(mac), Findings<AppIdentity>{});
}

TEST(AppInventory, LaunchJobProgramInAnAppWithoutIdentifierClaimsOnlyTheAppAroundIt) {
    MacTree mac;
    mac.app("/Applications/Suite.app", {.bundleID = "com.acme.suite"});
    mac.app("/Applications/Suite.app/Contents/Helpers/Bare.app", {.name = "Bare"});
    const auto program =
        mac.file("/Applications/Suite.app/Contents/Helpers/Bare.app/Contents/MacOS/bare", "#!");
    mac.launchAgent("/Library/LaunchAgents/com.acme.bare.plist", {.program = program});

    // Bare.app has no identifier, so the claim falls to Suite.app around it, and Bare adds nothing
    // as a nested bundle.
    EXPECT_THAT(bundleIDs(launchJobApps(mac).items), ElementsAre("com.acme.suite"));
}

TEST(AppInventory, LaunchAgentIdentitiesOfGivenFolders) {
    MacTree mac;
    mac.app("/Applications/Foo.app", {.bundleID = "com.foo"});
    const auto program = mac.file("/Applications/Foo.app/Contents/MacOS/foo", "#!");
    mac.launchAgent("/Jobs/com.foo.plist", {.program = program});
    mac.launchAgent("~/Library/LaunchAgents/com.foo.plist", {.program = program});

    // Only /Jobs is read. Reading the same job under ~/Library/LaunchAgents as well would have
    // added a second com.foo.
    EXPECT_THAT(
        bundleIDs(
            AppInventory::launchAgentIdentities(AppInventory::Folders{mac.real("/Jobs")}).items),
        ElementsAre("com.foo"));
}

// orphanClaimants ----------------------------------------------------------

TEST(AppInventory, OrphanClaimantsIncludeSystemAppsInTheDocumentedOrder) {
    MacTree mac;
    mac.app("/Applications/Acme.app", {.bundleID = "com.acme", .name = "Acme Editor"});
    mac.app("/Applications/Acme.app/Contents/Library/LoginItems/Acme Helper.app",
            {.bundleID = "com.acme.helper"});
    mac.app("~/Applications/Beta.app", {.bundleID = "com.beta"});
    mac.app("/System/Applications/Notes.app", {.bundleID = "com.apple.Notes"});
    mac.bundle("/System/Applications/Notes.app/Contents/PlugIns/Widget.appex",
               {.bundleID = "com.apple.Notes.widget"});
    mac.bundle("~/Library/QuickLook/Viewer.qlgenerator", {.bundleID = "com.acme.viewer"});
    mac.launchAgent("~/Library/LaunchAgents/com.beta.agent.plist",
                    {.program = mac.file("~/Applications/Beta.app/Contents/MacOS/agent", "#!")});

    // Expected order: apps of the default folders by name, then /System/Applications, then bundles
    // embedded in them, then auxiliary bundles, then launch job claims, so com.beta shows up
    // twice. "Widgetex" shows ".app" removed from inside ".appex".
    EXPECT_THAT(AppInventory::orphanClaimants(mac.locations()).value().items,
                ElementsAre(AppIdentity{"com.acme", "Acme", {"Acme Editor"}},
                            AppIdentity{"com.beta", "Beta", {}},
                            AppIdentity{"com.apple.Notes", "Notes", {}},
                            AppIdentity{"com.acme.helper", "Acme Helper", {}},
                            // ".appex" holds ".app", which goes like anywhere else.
                            AppIdentity{"com.apple.Notes.widget", "Widgetex", {}},
                            AppIdentity{"com.acme.viewer", "Viewer.qlgenerator", {}},
                            AppIdentity{"com.beta", "Beta", {}}));
}

} // namespace
} // namespace dustwick
