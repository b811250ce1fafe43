// SPDX-License-Identifier: MIT
// The orphans screen in the window, over a Mac with leftovers of removed
// applications: its sections, the filter, "Select all", the summary and the
// confirmation, and the move to the Trash.
#include "App/Views/OrphansView.h"

#include "App/State/AppState.h"
#include "App/State/SidebarScreens.h"
#include "App/Views/ChecklistRoles.h"
#include "App/Views/ChecklistView.h"
#include "App/Views/EmptyState.h"
#include "App/Views/FilterField.h"
#include "App/Views/MoveToTrashButton.h"
#include "App/Views/OrphanListModel.h"
#include "App/Views/TrashConfirmation.h"
#include "WindowOnMac.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <map>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::WindowOnMac;
using Priority = WorkPools::Priority;

// Allocated sizes above the orphans' threshold of a megabyte, in whole
// blocks.
constexpr std::int64_t megabyte = 245 * 4096;

// Each test starts with one installed app and four leftovers, and most of them open the orphans
// screen before acting on it.
class OrphansViewTest : public testing::Test {
protected:
    void SetUp() override {
        // Ferngrid is installed: its vendor's other traces are "loose".
        w.mac.mac.app("/Applications/Ferngrid.app", {.bundleID = "com.ferngrid.Ferngrid"});
        leftover("~/Library/Caches/com.ferngrid.Updater/cache.db", 1);
        leftover("~/Library/Caches/org.gone.reader/cache.db", 3);
        leftover("~/Library/Application Support/org.gone.notes/notes.db", 4);
        leftover("~/Library/Application Support/org.gone.caches-tool/data.db", 2);
        w.open();
    }

    // The size is computed in 64 bits, since megabytes is promoted to std::int64_t before it is
    // multiplied.
    void leftover(const std::string& path, int megabytes) {
        w.mac.mac.file(path, megabytes * megabyte);
    }

    void openScreen() {
        w.state().setSelectedBundleID(std::string(SidebarScreens::orphans));
        // The scan runs asynchronously, so QTRY_VERIFY keeps polling with the event loop running
        // until the state holds a result.
        QTRY_VERIFY(w.state().orphans().has_value());
    }

    // The view holds a single OrphansView, so the first one found is the screen under test.
    OrphansView& screen() const { return *w.view().findChild<OrphansView*>(); }
    ChecklistView* list() const {
        return screen().findChild<ChecklistView*>(QStringLiteral("orphanList"));
    }
    QCheckBox* selectAll() const {
        return screen().findChild<QCheckBox*>(QStringLiteral("selectAllCheckBox"));
    }
    QString summary() const {
        return screen().findChild<QLabel*>(QStringLiteral("selectionSummary"))->text();
    }
    MoveToTrashButton* moveButton() const { return screen().findChild<MoveToTrashButton*>(); }

    // Focus goes to the line edit first, so keyClicks arrive as user typing and trigger the filter
    // just as a person's keys would.
    void type(const QString& text) {
        QLineEdit* edit =
            screen().findChild<FilterField*>(QStringLiteral("orphanFilter"))->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    // The rows as shown: "# title" for a section, the name for an item,
    // with " [x]" when ticked.
    std::vector<std::string> rows() const {
        std::vector<std::string> shown;
        const QAbstractItemModel* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const std::string name = index.data().toString().toStdString();
            // Section rows carry isSectionRole and are shown as titles, so they never get a tick
            // mark.
            if (index.data(ChecklistRoles::isSectionRole).toBool())
                shown.push_back("# " + name);
            else
                shown.push_back(
                    name + (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? " [x]" : ""));
        }
        return shown;
    }

    // Clicks the checkbox of the row named `name`.
    void tick(const QString& name) {
        const QAbstractItemModel* model = list()->model();
        const QModelIndexList found =
            model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString() << " is not shown";
        // The row is scrolled into view first, so the checkbox rectangle from rowLayout lies
        // inside the viewport where the click lands.
        list()->scrollTo(found.front());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->rowLayout(found.front()).checkbox.center());
    }

    std::vector<std::string> selectedNames() const {
        std::vector<std::string> names;
        // The selection is read from the app state, not from the list, so ticked entries that the
        // filter hides are still counted.
        for (const SelectableItem& orphan : *w.state().orphans()) {
            if (orphan.isSelected)
                names.push_back(orphan.item.url.filename().string());
        }
        return names;
    }

    WindowOnMac w;
};

// Two orphans whose names differ only in their normalization carry their
// bytes for the name's tooltip; the others carry none.
TEST_F(OrphansViewTest, NormalizationTwinsCarryTheirBytes) {
    leftover("~/Library/Caches/org.gone.caf\xc3\xa9/cache.db", 2);
    leftover("~/Library/Caches/org.gone.cafe\xcc\x81/cache.db", 2);
    openScreen();
    const QAbstractItemModel* model = list()->model();
    std::map<std::string, QVariant> bytes;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (!index.data(ChecklistRoles::isSectionRole).toBool())
            bytes[index.data().toString().toStdString()] =
                index.data(ChecklistRoles::pathBytesRole);
    }
    const QString caches = QString::fromStdString(w.mac.mac.real("~/Library/Caches").string());
    // The expected tooltip text spells the differing bytes as backslash escapes, so the two names
    // can be told apart on screen.
    EXPECT_EQ(bytes.at("org.gone.caf\xc3\xa9"), caches + "/org.gone.caf\\xc3\\xa9");
    EXPECT_EQ(bytes.at("org.gone.cafe\xcc\x81"), caches + "/org.gone.cafe\\xcc\\x81");
    // A name with no twin carries no bytes, so the role returns an invalid QVariant.
    EXPECT_FALSE(bytes.at("org.gone.reader").isValid());
    EXPECT_EQ(bytes.size(), 6u);
}

// Nothing is ticked after the scan, so the summary reads zero and the move button stays disabled.
TEST_F(OrphansViewTest, ListsTheLeftoversInTwoSectionsLargestFirstNothingTicked) {
    openScreen();
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "# No related app installed",
                          "org.gone.notes",
                          "org.gone.reader",
                          "org.gone.caches-tool",
                          "# Vendor apps still installed — often shared tooling",
                          "com.ferngrid.Updater",
                      }));
    const QModelIndex notes = list()->model()->index(1, 0);
    // The detail line is the leftover's parent folder, with the home folder shortened to "~".
    EXPECT_EQ(notes.data(ChecklistRoles::detailRole).toString(),
              QStringLiteral("~/Library/Application Support"));
    // Only the presence of the size text is checked, not its exact wording.
    EXPECT_FALSE(notes.data(ChecklistRoles::sizeTextRole).toString().isEmpty());
    EXPECT_EQ(selectAll()->text(), QStringLiteral("Select all"));
    EXPECT_FALSE(selectAll()->isChecked());
    EXPECT_EQ(summary(), QStringLiteral("0 selected · Zero KB"));
    EXPECT_FALSE(moveButton()->isEnabled());
}

TEST_F(OrphansViewTest, WhileTheScanRunsTheWholeScreenIsItsProgress) {
    // Holding the standard pool keeps the scan from finishing, so the progress page can be checked
    // while it is certain to be shown.
    w.mac.pools->hold(Priority::standard);
    w.state().setSelectedBundleID(std::string(SidebarScreens::orphans));
    const auto* pages = screen().findChild<QStackedWidget*>();
    EXPECT_EQ(pages->currentWidget()->findChild<QLabel*>(QStringLiteral("progressLabel"))->text(),
              QStringLiteral("Scanning for orphans…"));
    w.mac.pools->release(Priority::standard);
    // After the release the scan completes and the stacked widget switches to the content page,
    // which QTRY_COMPARE waits for.
    QTRY_COMPARE(pages->currentWidget()->objectName(), QStringLiteral("orphansContent"));
}

TEST_F(OrphansViewTest, AFilterOnAFolderNameShowsEverythingUnderSuchFolders) {
    openScreen();
    // "caches/" matches the Caches folder of reader and the Updater, but not "caches-tool", which
    // has no slash after "caches".
    type(QStringLiteral("caches/"));
    // Case does not matter, and the folder's name counts, not the entry's.
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "# No related app installed",
                          "org.gone.reader",
                          "# Vendor apps still installed — often shared tooling",
                          "com.ferngrid.Updater",
                      }));
    // With a filter present, the checkbox label changes to name only the shown entries.
    EXPECT_EQ(selectAll()->text(), QStringLiteral("Select all filtered"));
}

TEST_F(OrphansViewTest, AFilterThatMatchesNothingLeavesNothingToSelect) {
    openScreen();
    type(QStringLiteral("nothing-like-this"));
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(selectAll()->text(), QStringLiteral("Select all filtered"));
    EXPECT_FALSE(selectAll()->isChecked());
    // Clicking "Select all filtered" with no rows shown ticks nothing and leaves the box
    // unchecked.
    QTest::mouseClick(selectAll(), Qt::LeftButton);
    EXPECT_FALSE(selectAll()->isChecked());
    EXPECT_TRUE(selectedNames().empty());
    // The list is not "No orphaned leftovers": there are some, none shown.
    EXPECT_FALSE(screen().findChild<EmptyState*>(QStringLiteral("noOrphansState"))->isVisible());
}

TEST_F(OrphansViewTest, SelectAllFilteredTicksTheShownAndLeavesTheHiddenAsTheyAre) {
    openScreen();
    tick(QStringLiteral("org.gone.notes"));
    // "cache" matches the Caches folder and "caches-tool", but not notes under Application
    // Support, which keeps its earlier tick while it is hidden.
    type(QStringLiteral("cache"));
    // reader and caches-tool, Updater, and the two titles.
    ASSERT_EQ(rows().size(), 5u);
    QTest::mouseClick(selectAll(), Qt::LeftButton);
    EXPECT_TRUE(selectAll()->isChecked());
    EXPECT_EQ(selectedNames(),
              (std::vector<std::string>{"org.gone.notes", "org.gone.reader", "org.gone.caches-tool",
                                        "com.ferngrid.Updater"}));
    // Off again: the hidden one keeps its tick.
    QTest::mouseClick(selectAll(), Qt::LeftButton);
    EXPECT_FALSE(selectAll()->isChecked());
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"org.gone.notes"});
}

TEST_F(OrphansViewTest, HiddenTickedEntriesAreCountedConfirmedAndMoved) {
    openScreen();
    tick(QStringLiteral("org.gone.notes"));
    tick(QStringLiteral("org.gone.reader"));
    type(QStringLiteral("reader"));
    ASSERT_EQ(rows(),
              (std::vector<std::string>{"# No related app installed", "org.gone.reader [x]"}));
    const QString summaryText = summary();
    EXPECT_TRUE(summaryText.startsWith(QStringLiteral("2 selected · ")))
        << summaryText.toStdString();

    QTest::mouseClick(moveButton(), Qt::LeftButton);
    TrashConfirmation* question = screen().confirmation();
    ASSERT_NE(question, nullptr);
    // The same count and size as the summary's: every ticked entry.
    const QString size = summaryText.mid(summaryText.indexOf(QStringLiteral("· ")) + 2);
    EXPECT_EQ(question->title(),
              QStringLiteral("Move 2 items (") + size + QStringLiteral(") to the Trash?"));
    EXPECT_EQ(question->message(),
              QStringLiteral("Nothing is deleted permanently. You can restore items from the "
                             "Trash."));
    QTest::mouseClick(question->moveButton(), Qt::LeftButton);

    QTRY_VERIFY(fs::exists(w.mac.mac.real("~/.Trash/org.gone.reader/cache.db")));
    EXPECT_TRUE(fs::exists(w.mac.mac.real("~/.Trash/org.gone.notes/notes.db")));
    EXPECT_TRUE(fs::exists(w.mac.mac.real("~/Library/Caches/com.ferngrid.Updater")));
    EXPECT_EQ(w.state().removalError(), std::nullopt);
    // The reloaded list no longer has them, and nothing is ticked.
    QTRY_COMPARE(w.state().orphans()->size(), 2u);
    EXPECT_EQ(summary(), QStringLiteral("0 selected · Zero KB"));
}

TEST_F(OrphansViewTest, CancellingTheQuestionMovesNothing) {
    openScreen();
    tick(QStringLiteral("org.gone.notes"));
    QTest::mouseClick(moveButton(), Qt::LeftButton);
    ASSERT_NE(screen().confirmation(), nullptr);
    // Escape dismisses the question; QTRY_COMPARE then waits for the confirmation to go away,
    // after which notes is still in place and still ticked.
    QTest::keyClick(screen().confirmation(), Qt::Key_Escape);
    QTRY_COMPARE(screen().confirmation(), nullptr);
    EXPECT_TRUE(fs::exists(w.mac.mac.real("~/Library/Application Support/org.gone.notes")));
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"org.gone.notes"});
}

TEST_F(OrphansViewTest, SpaceTicksTheCurrentRowAndReturnAsksToMoveIt) {
    openScreen();
    list()->setFocus();
    // Row 2 is org.gone.reader: row 0 is the first section title and row 1 is notes.
    list()->setCurrentIndex(list()->model()->index(2, 0));
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"org.gone.reader"});
    // Return on the list opens the same confirmation as the move button, counting the single
    // ticked row.
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_NE(screen().confirmation(), nullptr);
    EXPECT_TRUE(screen().confirmation()->title().startsWith(QStringLiteral("Move 1 items (")));
}

TEST_F(OrphansViewTest, ASecondVisitStartsWithoutTheFilter) {
    openScreen();
    type(QStringLiteral("reader"));
    // Switching to the developer caches screen and back must clear the filter, leaving six rows:
    // two titles and four leftovers.
    w.state().setSelectedBundleID(std::string(SidebarScreens::devCaches));
    openScreen();
    EXPECT_EQ(screen().model().filter(), QString());
    EXPECT_EQ(screen().findChild<FilterField*>(QStringLiteral("orphanFilter"))->text(), QString());
    EXPECT_EQ(rows().size(), 6u);
}

TEST_F(OrphansViewTest, TheModelKeepsQtsContractWhileTheListTheTicksAndTheFilterChange) {
    // This model is separate from the view's own; it is built straight on the state and follows
    // it, as the row counts below show.
    OrphanListModel model(w.state(), w.workspace);
    // Fatal mode aborts the test on the first breach of Qt's model contract, and the tester is
    // attached before openScreen so it sees every change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    openScreen();
    ASSERT_EQ(model.rowCount(), 6);
    model.setFilter(QStringLiteral("cache"));
    const int resetsBefore = static_cast<int>(resets.count());
    // A tick redraws; it does not rebuild the rows.
    w.state().setOrphansSelected(model.shownURLs(), true);
    EXPECT_EQ(resets.count(), resetsBefore);
    EXPECT_TRUE(model.isEveryShownSelected());
    model.setFilter(QStringLiteral("nothing-like-this"));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.isEveryShownSelected());
    model.setFilter(QString());
    // QCoro::waitFor runs the event loop until the cleanup task finishes, moving the three ticked
    // entries and leaving notes and its title.
    QCoro::waitFor(w.state().cleanSelectedOrphans());
    EXPECT_EQ(model.rowCount(), 2); // the title and the one left
    // Clearing the selected screen empties the model entirely.
    w.state().setSelectedBundleID(std::nullopt);
    EXPECT_EQ(model.rowCount(), 0);
}

// A Mac with no leftovers gets no OrphansViewTest fixture, so the empty state can be checked on
// its own.
TEST(OrphansViewEmptyTest, AMacWithoutOrphansSaysSo) {
    WindowOnMac w;
    w.open();
    w.state().setSelectedBundleID(std::string(SidebarScreens::orphans));
    QTRY_VERIFY(w.state().orphans().has_value());
    const auto* none = w.view().findChild<EmptyState*>(QStringLiteral("noOrphansState"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->title(), QStringLiteral("No orphaned leftovers"));
    EXPECT_EQ(none->description(),
              QStringLiteral("Every bundle-identifier-keyed file belongs to an installed app."));
}

} // namespace
} // namespace dustwick
