// SPDX-License-Identifier: MIT
// A tick on any screen's checklist redraws the one row it changed: no reset,
// no signal over the other rows.
#include "App/Desktop/QtPath.h"
#include "App/State/AppState.h"
#include "App/Views/DetailChecklistModel.h"
#include "App/Views/DevCacheListModel.h"
#include "App/Views/OrphanListModel.h"
#include "App/Views/UnreadableNotice.h"
#include "WindowOnMac.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <string>

namespace dustwick {
namespace {

// Three medium-confidence leftovers. Each url is the folder joined with a name by plain string
// concatenation, so the folder must end with a separator.
std::vector<SelectableItem> leftovers(const std::string& folder) {
    std::vector<SelectableItem> items;
    for (const char* name : {"org.gone.a", "org.gone.b", "org.gone.c"}) {
        LeftoverItem item;
        item.url = folder + name;
        item.confidence = Confidence::medium;
        items.push_back({item});
    }
    return items;
}

// One checklist screen under test; its name labels any failure through SCOPED_TRACE.
struct Case {
    const char* name;
    // Gives the state a list of three items and answers a model over it.
    std::function<std::unique_ptr<QAbstractItemModel>(test::WindowOnMac&)> make;
};

// Each maker writes its list into the state through the property system, wrapped in std::optional,
// and then builds that screen's model over the state. The caches model takes no workspace.
const Case cases[] = {
    {"orphans",
     [](test::WindowOnMac& w) -> std::unique_ptr<QAbstractItemModel> {
         w.state().setProperty("orphans", QVariant::fromValue(std::optional(
                                              leftovers("/home/someone/Library/Caches/"))));
         // The model is built after the list is set, so it starts with its rows and sends no reset
         // here.
         return std::make_unique<OrphanListModel>(w.state(), w.workspace);
     }},
    {"caches",
     [](test::WindowOnMac& w) -> std::unique_ptr<QAbstractItemModel> {
         std::vector<SelectableCache> caches;
         for (const char* id : {"npm", "pip", "yarn"})
             caches.push_back({DevCacheStatus{{id, id, "", std::string("/home/") + id}, 10}});
         w.state().setProperty("devCaches", QVariant::fromValue(std::optional(caches)));
         return std::make_unique<DevCacheListModel>(w.state());
     }},
    {"detail",
     [](test::WindowOnMac& w) -> std::unique_ptr<QAbstractItemModel> {
         ScanResult scan;
         scan.app.bundleID = "com.ferngrid.Ferngrid";
         scan.app.bundleURL = "/Applications/Ferngrid.app";
         scan.items = leftovers("/home/someone/Library/Preferences/");
         w.state().setProperty("scan", QVariant::fromValue(std::optional(scan)));
         return std::make_unique<DetailChecklistModel>(w.state(), w.workspace);
     }},
};

TEST(ChecklistModelTest, TickingOneItemRedrawsItsRowOnlyAndResetsNothing) {
    // Each case gets a fresh window and state, so a tick in one screen cannot carry over into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WindowOnMac w;
        const std::unique_ptr<QAbstractItemModel> model = c.make(w);
        QAbstractItemModelTester tester(model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The last row is an item in every list (sections come first).
        const QModelIndex ticked = model->index(model->rowCount() - 1, 0);
        ASSERT_TRUE(model->flags(ticked) & Qt::ItemIsUserCheckable);
        // The item's starting state is read and then flipped, so the test holds whichever way the
        // model first ticks it.
        const bool wasTicked = ticked.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);

        // setData must accept the check state, and report success, for a user-checkable row.
        ASSERT_TRUE(
            model->setData(ticked, wasTicked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));

        EXPECT_EQ(resets.count(), 0);
        ASSERT_EQ(changes.count(), 1);
        // Both corners of the one change must be the ticked index itself, so no other row is
        // announced.
        EXPECT_EQ(changes.front().at(0).toModelIndex(), ticked);
        EXPECT_EQ(changes.front().at(1).toModelIndex(), ticked);
        EXPECT_EQ(ticked.data(Qt::CheckStateRole).toInt() == Qt::Checked, !wasTicked);
    }
}

TEST(ChecklistModelTest, ANewListResetsTheModelOnce) {
    test::WindowOnMac w;
    // Unlike the cases above, the model exists before the list is set, so setting the list must
    // reach it as a change.
    OrphanListModel model(w.state(), w.workspace);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    w.state().setProperty(
        "orphans", QVariant::fromValue(std::optional(leftovers("/home/someone/Library/Caches/"))));
    // A whole new list comes as exactly one reset, not as a reset followed by inserts.
    EXPECT_EQ(resets.count(), 1);
    // A section title and the three entries.
    EXPECT_EQ(model.rowCount(), 4);
}

// The orphans and caches screens name the locations their search could not
// read; with none, the notice is hidden.
TEST(ChecklistModelTest, TheScreensNameTheLocationsTheyCouldNotRead) {
    test::WindowOnMac w;
    // The home folder is read from the state's locations, so the expected text can show the part
    // under home shortened to ~.
    const std::filesystem::path home = w.state().locations().home;
    for (ChecklistScreen* screen : std::initializer_list<ChecklistScreen*>{
             &w.state().orphansScreen(), &w.state().cachesScreen()}) {
        // The notice watches the screen it is given. It starts hidden when the screen has no
        // unreadable locations.
        UnreadableNotice notice(*screen, home);
        EXPECT_TRUE(notice.isHidden());
        // One location under home and one outside it: the first reads as ~/Library/Caches, the
        // second stays absolute.
        screen->setUnreadableLocations({home / "Library/Caches", "/Library/Caches"});
        EXPECT_FALSE(notice.isHidden());
        EXPECT_EQ(notice.text(),
                  QStringLiteral("Some locations couldn’t be read: ~/Library/Caches, "
                                 "/Library/Caches"));
        // The tooltip gives the full path as QtPath formats it, where the text shortens it to ~.
        EXPECT_TRUE(notice.toolTip().contains(QtPath::text(home / "Library/Caches")));
        // An empty list hides the notice again.
        screen->setUnreadableLocations({});
        EXPECT_TRUE(notice.isHidden());
    }
}

} // namespace
} // namespace dustwick
