// SPDX-License-Identifier: MIT
#include "Scan/ExtendedScan.h"

#include "Model/ExtendedRule.h"
#include "Platform/Unicode.h"
#include "Scan/AppFootprint.h"
#include "Scan/ExtendedMatcher.h"
#include "Scan/LaunchAgents.h"
#include "Scan/Matcher.h"
#include "Support/EntryOwners.h"
#include "Support/RecordPrinters.h"
#include "Support/ScannedMac.h"
#include "Support/SeededMac.h"
#include "Support/TrapMac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using enum Confidence;
using enum ExtendedRule;
using test::EntryOwners;
using test::isInside;
using test::ScannedMac;
using test::TrapMac::Variant;

std::string gradeName(Confidence grade) {
    switch (grade) {
    case low:
        return "low";
    case medium:
        return "medium";
    case high:
        return "high";
    case certain:
        return "certain";
    }
    return "?";
}

// What a scan answers for one entry, as a line of text: "added <rule>
// <grade>", "specified <grade>", "inside added|specified <path>", "absent".
std::string outcome(const ScannedMac& mac, const std::vector<LeftoverItem>& items,
                    const fs::path& url) {
    for (const LeftoverItem& item : items) {
        if (item.url != url)
            continue;
        if (item.rule)
            return "added " + std::string(rawValue(*item.rule)) + " " + gradeName(item.confidence);
        return "specified " + gradeName(item.confidence);
    }
    for (const LeftoverItem& item : items) {
        if (isInside(url, item.url))
            return std::string(item.rule ? "inside added " : "inside specified ") +
                   mac.treePath(item.url);
    }
    return "absent";
}

// What the extended matching should make of one entry for one application.
struct Expected {
    enum class Kind { added, specified, absent };
    Kind kind = Kind::absent;
    ExtendedRule rule = jobInBundle; // when added
    Confidence grade = low;          // when added or specified

    std::string text() const {
        switch (kind) {
        case Kind::added:
            return "added " + std::string(rawValue(rule)) + " " + gradeName(grade);
        case Kind::specified:
            return "specified " + gradeName(grade);
        case Kind::absent:
            return "absent";
        }
        return "?";
    }
    // Whether a scan's `outcome` for the entry is this. An entry that is not
    // added may still be one the leftover scan finds.
    bool matches(const std::string& outcome) const {
        if (kind == Kind::absent)
            return !outcome.starts_with("added") && !outcome.starts_with("inside added");
        return outcome == text();
    }
};

Expected added(ExtendedRule rule, Confidence grade) {
    return {Expected::Kind::added, rule, grade};
}
Expected specified(Confidence grade) {
    return {Expected::Kind::specified, jobInBundle, grade};
}
const Expected absent{};

struct Row {
    std::string entry; // a tree path
    std::string app;   // the bundle identifier of the application scanned for
    Expected expected;
};

const char* const editor = "com.acme.editor";
const char* const studio = "com.acme.studio";
const char* const quill = "com.initech.quill";
const char* const quillSync = "com.hooli.quillsync";
const char* const umbrella = "com.umbrella.vault.mac";
const char* const writer = "com.globex.suite.writer";
const char* const reader = "com.globex.suite.reader";

// Every entry of the trap tree for the applications it may be mistaken for.
const std::vector<Row>& trapRows() {
    static const std::vector<Row> rows = {
        // Keyed by what the bundle holds.
        {"~/Library/Containers/com.acme.EditorLauncher", editor, added(nestedBundle, high)},
        {"~/Library/Caches/com.acme.render", editor, added(nestedBundle, high)},
        {"/Library/PrivilegedHelperTools/com.acme.HelperTool", editor, added(nestedBundle, high)},
        {"~/Library/Caches/com.acme.EditorUpdater", editor, added(nestedBundle, high)},
        {"~/Library/Preferences/ByHost/com.acme.EditorLauncher.0A1B2C3D.plist", editor,
         added(nestedBundle, low)},
        // A component both Acme applications ship, the self-update
        // framework's service, a framework's identifier.
        {"~/Library/Caches/com.kit.downloader", editor, absent},
        {"~/Library/Caches/com.kit.downloader", studio, absent},
        {"~/Library/Caches/org.sparkle-project.InstallerLauncher", editor, absent},
        {"~/Library/Caches/com.acme.engine", editor, absent},

        // Launch jobs running the bundle's programs, and their labels.
        {"~/Library/LaunchAgents/com.acme.EditorTools.agent.plist", editor,
         added(jobInBundle, high)},
        {"~/Library/LaunchAgents/com.acme.EditorSync.agent.plist", editor,
         added(jobInBundle, high)},
        {"/Library/LaunchAgents/com.acme.updater.plist", editor, added(jobInBundle, low)},
        {"~/Library/Caches/com.acme.updater", editor, absent},
        {"~/Library/Caches/com.acme.EditorTools", editor, added(labelNamespace, medium)},
        {"~/Library/Caches/com.acme.EditorSync", editor, absent},
        {"~/Library/Caches/com.acme.EditorSync.cloud", editor, absent},
        // Acme Cloud's product namespace is occupied too: Acme Editor's
        // identifier begins it.
        {"~/Library/Caches/com.acme.EditorSync", "com.acme.editorsync.cloud", absent},
        {"~/Library/LaunchAgents/com.acme.EditorBridge.plist", editor, absent},
        {"~/Library/LaunchAgents/com.acme.EditorBridge.plist", studio, absent},
        {"~/Library/LaunchAgents/com.acme.editor.cloud.plist", editor, specified(low)},
        {"~/Library/LaunchAgents/com.acme.editor.cloud.plist", studio, absent},

        // Behind team identifiers.
        {"~/Library/Application Scripts/AB12CD34EF.com.acme.editor", editor,
         added(teamPrefix, medium)},
        {"~/Library/Application Scripts/AB12CD34EF.com.acme.EditorLauncher", editor,
         added(teamPrefix, medium)},
        {"~/Library/Group Containers/AB12CD34EF.com.acme.EditorLauncher", editor,
         added(teamPrefix, low)},
        {"~/Library/Application Scripts/AB12CD34EF.com.acme.studio", studio,
         added(teamPrefix, medium)},
        {"~/Library/Application Scripts/AB12CD34EF.com.acme.studio", editor, absent},
        {"~/Library/Application Scripts/SHAREDDATA.com.acme.editor", editor, absent},
        {"~/Library/Application Scripts/AB12CD34EF.AcmeShared", editor, absent},
        {"~/Library/Application Scripts/AB12CD34EF.AcmeShared", studio, absent},
        {"~/Library/Group Containers/AB12CD34EF.com.acme.shared", editor, absent},
        {"~/Library/Group Containers/AB12CD34EF.com.acme.shared", studio, absent},

        // Identifiers of components.
        {"~/Library/Caches/com.acme.EditorAgent", editor, added(idComponent, medium)},
        {"~/Library/Caches/com.acme.EditorMac", editor, added(idComponent, medium)},
        {"~/Library/Preferences/ByHost/com.acme.EditorAgent.0A1B2C3D.plist", editor,
         added(idComponent, low)},
        {"~/Library/Preferences/com.acme.editorhelper.plist", editor, absent},
        {"~/Library/Caches/com.acme.EditorHelper.ShipIt", editor, absent},
        // The longest installed identifier that begins the entry is Acme
        // Editor Helper's, as with names: it is the likelier owner.
        {"~/Library/Caches/com.acme.EditorHelperAgent", editor, absent},
        {"~/Library/Application Support/EditorHelper", editor, absent},
        {"~/Library/Caches/com.acme.Editorial", editor, absent},

        // Names, inside folders and alone.
        {"~/Library/Application Support/com.acme/Editor", editor, added(folderChildName, medium)},
        {"~/Library/Caches/Crash Reports/Acme Editor", editor, added(folderChildName, low)},
        {"~/Library/Application Support/Editor", editor, added(nameVariant, low)},
        {"~/Library/Application Support/Acme/EditorHelper", editor, absent},
        {"~/Library/Application Support/Acme/Shared", editor, absent},
        {"~/Library/Application Support/Acme/Shared", studio, absent},
        {"~/Library/Caches/com.crashkit.reports/com.acme.editor", editor,
         added(folderChildId, high)},
        {"~/Library/Caches/com.crashkit.reports/com.acme.editor.beta", editor,
         added(folderChildId, low)},
        {"~/Library/Caches/io.acmeeditor.cache", editor, added(nameNamespace, low)},
        {"~/Library/Caches/org.editor.cache", editor, absent},
        {"~/Library/Caches/com.acme.shared", editor, absent},

        {"~/Library/Application Support/QuillHelper", quill, added(nameComponent, medium)},
        {"~/Library/Application Support/Quill Launcher", quill, added(nameComponent, medium)},
        {"~/Library/Application Support/Initech Agent", quill, added(nameComponent, medium)},
        {"~/Library/Caches/Crash Reports/Quill Helper", quill, added(nameComponent, low)},
        {"~/Library/Application Support/Quill Projects", quill, added(namePrefix, low)},
        {"~/Library/Application Support/Quill Sync Helper", quill, absent},
        {"~/Library/Application Support/Quill Sync Helper", quillSync,
         added(nameComponent, medium)},
        {"~/Library/Application Support/Quill Sync", quill, absent},
        // Nested in Quill, but keyed by Quill Sync's identifier.
        {"~/Library/Caches/com.hooli.quillsync.connector", quill, absent},

        // Quill's team, proven by its group container.
        {"~/Library/Group Containers/QX9R2T7W5K.com.initech.quill", quill, specified(low)},
        {"~/Library/Application Scripts/QX9R2T7W5K.Quill", quill, added(teamKnown, medium)},
        {"~/Library/Application Scripts/QX9R2T7W5K.com.initech.shared", quill,
         added(teamKnown, low)},

        // The vendor's namespace, free of other applications.
        {"~/Library/Preferences/com.initech.shared.plist", quill, added(vendorNamespace, low)},
        {"~/Library/Caches/com.initech.projects", quill, added(vendorNamespace, low)},
        {"~/Library/Caches/com.initech", quill, absent},
        {"~/Library/Caches/io.quill.cache", quill, added(nameNamespace, low)},

        // Jobs running programs from found items, and a job's program.
        {"~/Library/LaunchAgents/com.initech.agent.plist", quill, added(jobInItem, medium)},
        {"~/Library/Caches/com.initech.agent", quill, added(jobLabel, medium)},
        {"~/Library/LaunchAgents/com.initech.projects.plist", quill, added(vendorNamespace, low)},
        {"/Library/LaunchDaemons/com.initech.quill.helper.plist", quill, specified(high)},
        {"/Library/PrivilegedHelperTools/qd-service", quill, added(jobProgram, high)},

        // The product's namespace.
        {"~/Library/Caches/com.umbrella.vault.updater", umbrella, added(productNamespace, medium)},
        {"~/Library/Application Support/com.umbrella.vault", umbrella,
         added(productNamespace, medium)},
        {"~/Library/Caches/com.umbrella.vault.beta", umbrella, added(productNamespace, low)},
        {"~/Library/Caches/Vault", umbrella, added(nameVariant, low)},
        {"~/Library/Preferences/com.globex.suite.shared.plist", writer, absent},
        {"~/Library/Preferences/com.globex.suite.shared.plist", reader, absent},
    };
    return rows;
}

// `rows` with each row of `changed` replacing the row of the same entry and
// application, and added when there is none.
std::vector<Row> withRows(std::vector<Row> rows, const std::vector<Row>& changed) {
    for (const Row& change : changed) {
        const auto same = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
            return row.entry == change.entry && row.app == change.app;
        });
        if (same != rows.end())
            *same = change;
        else
            rows.push_back(change);
    }
    return rows;
}

// An application named Editor claims the bare name; everything else of Acme
// Editor's stays as it was.
std::vector<Row> editorInstalledRows() {
    std::vector<Row> acmeEditor;
    std::copy_if(trapRows().begin(), trapRows().end(), std::back_inserter(acmeEditor),
                 [](const Row& row) { return row.app == editor; });
    return withRows(acmeEditor,
                    {
                        {"~/Library/Application Support/Editor", editor, absent},
                        {"~/Library/Application Support/com.acme/Editor", editor, absent},
                    });
}

// Quill's identifier no longer holds its name alone: an identifier with the
// name is a component, weakly or, with a component word, firmly.
std::vector<Row> quillAppRows() {
    return {
        {"~/Library/Preferences/com.initech.Quill.plist", "com.initech.quillapp",
         added(idComponent, low)},
        {"~/Library/Preferences/com.initech.QuillAppHelper.plist", "com.initech.quillapp",
         added(idComponent, medium)},
    };
}

// Acme Sync's job with its name in the label is tied to it; the one whose
// label Acme Editor's identifier keys is not.
std::vector<Row> acmeSyncRows() {
    return {
        {"~/Library/LaunchAgents/com.acme.SyncHelper.plist", "com.acme.sync",
         added(jobInBundle, high)},
        {"~/Library/Caches/com.acme.SyncHelper", "com.acme.sync", added(jobLabel, high)},
        {"~/Library/LaunchAgents/com.acme.editorsync.agent.plist", "com.acme.sync", absent},
        {"~/Library/LaunchAgents/com.acme.editorsync.agent.plist", editor, absent},
    };
}

const char* const chat = "ru.keepcoder.Telegram";

std::vector<Row> chatRows() {
    return {
        {"~/Library/Containers/ru.keepcoder.TelegramLauncher", chat, added(nestedBundle, high)},
        {"~/Library/Caches/ru.keepcoder.TelegramLauncher", chat, added(nestedBundle, high)},
        {"~/Library/Application Support/Telegram Helper", chat, added(nameComponent, medium)},
    };
}

// With no other Acme application installed, the vendor's namespace and
// token are Acme Editor's.
std::vector<Row> onlyAcmeEditorRows() {
    return {
        {"/Library/LaunchAgents/com.acme.updater.plist", editor, added(jobInBundle, high)},
        {"~/Library/Caches/com.acme.updater", editor, added(jobLabel, high)},
        {"~/Library/Caches/com.acme.shared", editor, added(vendorNamespace, low)},
        {"~/Library/Application Support/Acme Agent", editor, added(nameComponent, medium)},
        {"~/Library/Caches/com.acme", editor, absent},
    };
}

struct Tree {
    const char* name;
    Variant variant;
    std::vector<Row> (*rows)();
};

const std::vector<Tree>& trees() {
    static const std::vector<Tree> all = {
        {"trap", {}, [] { return trapRows(); }},
        {"editor installed", {.editorInstalled = true}, editorInstalledRows},
        {"quillapp", {.quillApp = true}, quillAppRows},
        {"acme sync", {.acmeSync = true}, acmeSyncRows},
        {"chat application", {.chatApp = true}, chatRows},
        {"only acme editor", {.onlyAcmeEditor = true}, onlyAcmeEditorRows},
    };
    return all;
}

// The trap trees are written and gathered once for all the tests of the
// suite; each scan is made once.
class ExtendedScanTrap : public testing::Test {
protected:
    static ScannedMac& mac(const Tree& tree) {
        auto& built = s_macs[tree.name];
        if (!built) {
            built = std::make_unique<ScannedMac>();
            test::TrapMac::write(built->mac(), built->owners(), tree.variant);
            built->install();
        }
        return *built;
    }
    static const Tree& tree(std::string_view name) {
        for (const Tree& tree : trees())
            if (tree.name == name)
                return tree;
        throw std::logic_error("no tree " + std::string(name));
    }
    static void TearDownTestSuite() { s_macs.clear(); }

    // Each row of `tree` with the scan's outcome for it.
    static std::vector<std::pair<Row, std::string>> outcomes(const Tree& tree) {
        ScannedMac& scanned = mac(tree);
        std::vector<std::pair<Row, std::string>> answers;
        for (const Row& row : tree.rows())
            answers.emplace_back(row, outcome(scanned, scanned.scan(row.app).footprint.items(),
                                              scanned.real(row.entry)));
        return answers;
    }

    static void expectRows(const Tree& tree) {
        for (const auto& [row, actual] : outcomes(tree))
            EXPECT_TRUE(row.expected.matches(actual))
                << tree.name << ": " << row.entry << " for " << row.app << "\n  expected "
                << row.expected.text() << "\n  actual   " << actual;
    }

private:
    static inline std::map<std::string, std::unique_ptr<ScannedMac>> s_macs;
};

TEST_F(ExtendedScanTrap, EachEntryIsAddedWithItsRuleAndGradeOrLeftAlone) {
    expectRows(tree("trap"));
}

TEST_F(ExtendedScanTrap, AnApplicationNamedEditorTakesTheBareNameOnly) {
    expectRows(tree("editor installed"));
}

TEST_F(ExtendedScanTrap, AnIdentifierBeyondTheNameMakesTheNameAComponent) {
    expectRows(tree("quillapp"));
}

TEST_F(ExtendedScanTrap, AJobIsTiedByItsNameButRefusedWhereALongerIdentifierKeysIt) {
    expectRows(tree("acme sync"));
}

TEST_F(ExtendedScanTrap, TheOnlyApplicationOfItsVendorHasTheVendorNamespace) {
    expectRows(tree("only acme editor"));
}

// A chat application's added data starts unselected like its own: the
// history cannot be had back. Its caches start selected.
TEST_F(ExtendedScanTrap, AChatApplicationsAddedDataStartsUnselected) {
    const Tree& chatTree = tree("chat application");
    expectRows(chatTree);
    ScannedMac& scanned = mac(chatTree);
    const ScanResult& result = scanned.scan(chat).result;
    ASSERT_TRUE(result.holdsChatHistory);
    struct Case {
        const char* entry;
        bool selected;
    };
    for (const Case& c : std::vector<Case>{
             {"~/Library/Containers/ru.keepcoder.TelegramLauncher", false},
             {"~/Library/Application Support/Telegram Helper", false},
             {"~/Library/Caches/ru.keepcoder.TelegramLauncher", true},
         }) {
        const fs::path url = scanned.real(c.entry);
        const auto row = std::find_if(result.items.begin(), result.items.end(),
                                      [&](const SelectableItem& item) { return item.id() == url; });
        ASSERT_NE(row, result.items.end()) << c.entry;
        EXPECT_EQ(row->isSelected, c.selected) << c.entry;
    }
}

// A rule that silently stopped working would leave every test above
// passing but for its own rows: each rule must hold for at least one.
TEST_F(ExtendedScanTrap, EveryRuleAddsAnEntrySomewhere) {
    std::set<ExtendedRule> held;
    for (const Tree& tree : trees())
        for (const auto& [row, actual] : outcomes(tree))
            if (row.expected.kind == Expected::Kind::added && row.expected.matches(actual))
                held.insert(row.expected.rule);
    for (ExtendedRule rule : allExtendedRules)
        EXPECT_TRUE(held.contains(rule)) << rawValue(rule) << " added nothing it should";
}

// What must hold for every application of any tree, whatever the rules
// find.
struct PropertyTally {
    int scans = 0;
    int added = 0;
    // Added for one application but written for another installed one, or
    // shared, and not preselected: allowed, counted.
    std::vector<std::string> foreignLow;
};

// The letters-and-digits forms of the vendor token and of the first two
// pieces of the identifier together: names of folders the whole vendor uses.
std::set<std::string> vendorForms(const InstalledApp& app) {
    std::set<std::string> forms;
    const std::string lowered = Unicode::lowercasedNFC(app.bundleID);
    const auto pieces = Unicode::fullStopPieces(lowered, false);
    if (pieces.size() < 3)
        return forms;
    if (const auto vendor = Matcher::vendorToken(app.bundleID))
        forms.insert(ExtendedMatcher::lettersAndDigits(*vendor));
    forms.insert(
        ExtendedMatcher::lettersAndDigits(std::string(pieces[0]) + std::string(pieces[1])));
    return forms;
}

void expectProperties(ScannedMac& mac, const std::string& treeName, PropertyTally& findings) {
    for (const InstalledApp& app : mac.apps()) {
        SCOPED_TRACE(treeName + ", scanned for " + app.bundleID);
        ++findings.scans;
        const ScannedMac::Scan& scan = mac.scan(app);
        const std::vector<LeftoverItem>& items = scan.footprint.items();

        // The leftover scan's answer is kept whole, and only it has no rule.
        const AppFootprint specifiedOnly = mac.specifiedScan(app);
        std::vector<LeftoverItem> withoutRule;
        std::copy_if(items.begin(), items.end(), std::back_inserter(withoutRule),
                     [](const LeftoverItem& item) { return !item.rule; });
        EXPECT_EQ(withoutRule, specifiedOnly.items());
        EXPECT_EQ(scan.footprint.bundleSize(), specifiedOnly.bundleSize());

        // Nothing twice, nothing inside a returned folder.
        std::set<fs::path> paths;
        for (const LeftoverItem& item : items) {
            EXPECT_TRUE(paths.insert(item.url).second) << "twice: " << mac.treePath(item.url);
            for (const LeftoverItem& other : items)
                EXPECT_FALSE(isInside(item.url, other.url))
                    << mac.treePath(item.url) << " inside " << mac.treePath(other.url);
        }

        const std::set<std::string> vendor = vendorForms(app);
        for (const SelectableItem& row : scan.result.items) {
            const LeftoverItem& item = row.item;
            if (!item.rule)
                continue;
            ++findings.added;
            const std::string where = mac.treePath(item.url) + " (" +
                                      std::string(rawValue(*item.rule)) + ", " +
                                      gradeName(item.confidence) + ")";
            EXPECT_TRUE(item.confidence != certain || *item.rule == jobProgram)
                << "certain: " << where;
            EXPECT_TRUE(item.kind != LeftoverKind::groupContainers || item.confidence == low)
                << "in Group Containers: " << where;

            std::string name = item.url.filename().string();
            const std::string lowered = Unicode::lowercasedNFC(name);
            if (lowered.ends_with(".localized"))
                name.resize(name.size() - std::string_view(".localized").size());
            EXPECT_FALSE(vendor.contains(ExtendedMatcher::lettersAndDigits(name)))
                << "the vendor's folder: " << where;

            if (item.kind == LeftoverKind::launchAgents ||
                item.kind == LeftoverKind::launchDaemons) {
                if (const auto program = LaunchAgents::program(item.url)) {
                    for (const InstalledApp& other : mac.apps()) {
                        if (other.bundleID != app.bundleID) {
                            EXPECT_FALSE(
                                isInside(fs::path(*program).lexically_normal(), other.bundleURL))
                                << where << " runs " << other.name << "'s code";
                        }
                    }
                }
            }

            // Whose it is: another installed application's, or shared.
            std::vector<std::string> foreign;
            for (const std::string& owner : mac.owners().ownersOf(item.url))
                if (owner != app.bundleID && (owner == EntryOwners::shared || mac.isListed(owner)))
                    foreign.push_back(owner);
            if (foreign.empty())
                continue;
            std::string whose;
            for (const std::string& owner : foreign)
                whose += " " + owner;
            EXPECT_FALSE(row.isSelected) << "preselected, but belongs to" << whose << ": " << where;
            if (!row.isSelected)
                findings.foreignLow.push_back(treeName + ": " + app.bundleID + " adds " + where +
                                              " of" + whose);
        }

        // The same tree scanned again answers the same, item for item.
        EXPECT_EQ(mac.extendedScan(app).items(), items);
    }
}

void report(const std::string& what, const PropertyTally& findings) {
    std::cout << what << ": " << findings.scans << " scans, " << findings.added << " items added, "
              << findings.foreignLow.size()
              << " of them another application's or shared (all low)\n";
    for (const std::string& line : findings.foreignLow)
        std::cout << "  " << line << "\n";
    testing::Test::RecordProperty("scans", findings.scans);
    testing::Test::RecordProperty("added", findings.added);
    testing::Test::RecordProperty("foreignLow", static_cast<int>(findings.foreignLow.size()));
}

TEST_F(ExtendedScanTrap, PropertiesHoldForEveryApplication) {
    PropertyTally findings;
    for (const Tree& tree : trees())
        expectProperties(mac(tree), tree.name, findings);
    report("trap trees", findings);
}

// Random machines: applications of few vendors, product names shared between
// vendors, one team identifier in front of every group container, half of
// the applications with components of their own.
TEST(ExtendedScanSeeded, PropertiesHoldForEveryApplication) {
    PropertyTally findings;
    for (unsigned seed : {7u, 20240901u, 31337u}) {
        ScannedMac scanned;
        test::SeededMac::write(scanned.mac(),
                               {.applications = 40,
                                .withLeftovers = 0.9,
                                .fileScale = 0.02,
                                .seed = seed,
                                .withComponents = 0.5},
                               &scanned.owners());
        scanned.install();
        ASSERT_GE(scanned.apps().size(), 30u);
        expectProperties(scanned, "seed " + std::to_string(seed), findings);
    }
    report("seeded trees", findings);
}

} // namespace
} // namespace dustwick
