// SPDX-License-Identifier: MIT
#include "App/Views/ChecklistView.h"

#include "App/Views/ChecklistRoles.h"
#include "FakeWorkspace.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>

namespace dustwick {
namespace {

using namespace ChecklistRoles;

// A checklist of two sections over a plain model: the first item carries
// every mark, the second none.
class ChecklistViewTest : public testing::Test {
protected:
    // Four rows: 0 and 2 are sections, 1 is the fully marked item and 3 the plain one. The view is
    // shown and waited for until exposed, so rowLayout geometry, clicks and help events work on
    // real rectangles.
    void SetUp() override {
        model.appendRow(section("Leftovers — check these"));
        QStandardItem* marked =
            item("Acme Editor Preferences and Settings.plist", "~/Library/Preferences",
                 "/Users/ann/Library/Preferences/Acme Editor Preferences and Settings.plist");
        // Together these roles give row 1 every mark: a tag, the name-match question mark, the
        // loaded agent, the system shield and a size.
        marked->setData(QStringLiteral("check"), tagRole);
        marked->setData(true, isNameMatchRole);
        marked->setData(QStringLiteral("com.acme.editor.updater"), loadedAgentRole);
        marked->setData(true, isSystemItemRole);
        marked->setData(QStringLiteral("12 KB"), sizeTextRole);
        model.appendRow(marked);
        model.appendRow(section("Possibly related — not selected"));
        model.appendRow(item("com.acme.editor.beta", "~/Library/Caches",
                             "/Users/ann/Library/Caches/com.acme.editor.beta"));
        view.setModel(&model);
        view.resize(560, 320);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    static QStandardItem* section(const QString& title) {
        auto* row = new QStandardItem(title);
        row->setData(true, isSectionRole);
        // With no flags at all, a section can be neither ticked nor made current, which the
        // arrow-key test relies on.
        row->setFlags(Qt::NoItemFlags);
        return row;
    }

    static QStandardItem* item(const QString& name, const QString& folder, const QString& path) {
        auto* row = new QStandardItem(name);
        // Enabled and user-checkable, starting unchecked. detailRole is the folder shown beside
        // the name, and revealPathRole is the path handed to the workspace's reveal.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
        row->setData(folder, detailRole);
        row->setData(path, revealPathRole);
        return row;
    }

    QModelIndex row(int position) const { return model.index(position, 0); }
    bool isTicked(int position) const {
        return row(position).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // Rows are painted by a delegate rather than made of child widgets, so clicks go to the
    // viewport at a point taken from rowLayout.
    void click(QPointF at) { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at.toPoint()); }
    // The tooltip shown for a hover at `at`; empty when none shows.
    QString toolTipAt(QPointF at) {
        // Sends the ToolTip help event straight to the viewport rather than waiting for a hover.
        // The global position is where the tooltip is placed.
        QHelpEvent help(QEvent::ToolTip, at.toPoint(), view.viewport()->mapToGlobal(at.toPoint()));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Whether a hover at `at` leaves no tooltip (one no longer wanted goes
    // after a short delay).
    bool noToolTipAt(QPointF at) {
        toolTipAt(at);
        // Waits up to 2000 ms for any tooltip left from earlier to hide, since an unwanted one
        // goes only after a delay.
        return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    }

    test::FakeWorkspace workspace;
    QStandardItemModel model;
    // Declared last, the view is destroyed first, before the model and the workspace it refers to.
    ChecklistView view{workspace};
};

TEST_F(ChecklistViewTest, AClickOnTheCheckboxTicksTheRowAndAClickElsewhereDoesNot) {
    const ChecklistRowDelegate::Layout layout = view.rowLayout(row(3));
    // Clicks on the name and on the folder text must not tick; only the checkbox rectangle toggles
    // the row.
    click(layout.name.center());
    click(layout.detail.center());
    EXPECT_FALSE(isTicked(3));
    click(layout.checkbox.center());
    // Ticking row 3 leaves row 1 untouched, and a second click on the checkbox unticks it again.
    EXPECT_TRUE(isTicked(3));
    EXPECT_FALSE(isTicked(1));
    click(layout.checkbox.center());
    EXPECT_FALSE(isTicked(3));
    // None of these clicks may reach the reveal action.
    EXPECT_TRUE(workspace.revealed.empty());
}

TEST_F(ChecklistViewTest, TheRevealButtonShowsItsItemInTheFileManager) {
    // The reveal button hands the row's revealPathRole path to the workspace, and it does not tick
    // the row it sits on.
    click(view.rowLayout(row(1)).reveal.center());
    EXPECT_EQ(workspace.revealed,
              (std::vector<std::filesystem::path>{
                  "/Users/ann/Library/Preferences/Acme Editor Preferences and Settings.plist"}));
    EXPECT_FALSE(isTicked(1));
}

TEST_F(ChecklistViewTest, SpaceTicksTheCurrentRowAndTheArrowsPassOverSections) {
    // Tab focus makes row 1 current: row 0 is a section and is passed over.
    view.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view.hasFocus());
    EXPECT_EQ(view.currentIndex(), row(1));
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(isTicked(1));
    QTest::keyClick(&view, Qt::Key_Down);
    // Down moves from row 1 to row 3, skipping the section in row 2. Then Space ticks 3, Up
    // returns to 1 and Space unticks 1.
    EXPECT_EQ(view.currentIndex(), row(3));
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_FALSE(isTicked(1));
    EXPECT_TRUE(isTicked(3));
}

TEST_F(ChecklistViewTest, TheMarksExplainThemselvesAndTheNameGivesTheFullPath) {
    const ChecklistRowDelegate::Layout layout = view.rowLayout(row(1));
    struct Case {
        QRectF area;
        QString tip;
    };
    const Case cases[] = {
        {layout.nameMatch, "Matched by app name — double-check before removing."},
        {layout.agent,
         "Launch agent com.acme.editor.updater is loaded; it is unloaded before removal."},
        {layout.shield, "System item — removal goes through the privileged helper."},
        {layout.reveal, "Show in Finder"},
        {layout.name, "/Users/ann/Library/Preferences/Acme Editor Preferences and Settings.plist"},
    };
    for (const Case& c : cases) {
        // Checked before hovering, so a missing mark fails with its tip named, rather than reading
        // the tooltip at the centre of an empty rectangle.
        ASSERT_FALSE(c.area.isEmpty()) << c.tip.toStdString();
        EXPECT_EQ(toolTipAt(c.area.center()), c.tip);
    }
    // Nothing to explain over the second row's size-less right side.
    const ChecklistRowDelegate::Layout plain = view.rowLayout(row(3));
    EXPECT_TRUE(plain.tag.isEmpty() && plain.nameMatch.isEmpty() && plain.agent.isEmpty() &&
                plain.shield.isEmpty() && plain.size.isEmpty());
    // A point 12 px left of row 3's reveal button, where row 1 shows its size and marks; row 3 has
    // none, so no tooltip should appear.
    EXPECT_TRUE(noToolTipAt(QPointF(plain.reveal.left() - 12, plain.reveal.center().y())));
}

TEST_F(ChecklistViewTest, AReasonExplainsTheQuestionMarkAndLeadsTheNamesTooltip) {
    const QString reason = QStringLiteral("Named after a component of the app");
    // A reason takes the place of "Matched by app name" at the start of the mark's tooltip. It
    // also heads the name's tooltip on a line above the path.
    model.setData(row(1), reason, reasonRole);
    const ChecklistRowDelegate::Layout layout = view.rowLayout(row(1));
    EXPECT_EQ(toolTipAt(layout.nameMatch.center()),
              reason + QStringLiteral(" — double-check before removing."));
    EXPECT_EQ(toolTipAt(layout.name.center()),
              reason + QStringLiteral("\n/Users/ann/Library/Preferences/Acme Editor Preferences "
                                      "and Settings.plist"));
    // In the accessible text the reason likewise stands where "matched by app name" would be.
    EXPECT_EQ(accessibleText(row(1)),
              QStringLiteral("Acme Editor Preferences and Settings.plist, ~/Library/Preferences, "
                             "check, 12 KB, Named after a component of the app, launch agent "
                             "loaded, system item"));
}

TEST_F(ChecklistViewTest, ANarrowRowShortensTheNameButKeepsEveryMarkBeforeTheSize) {
    const QRectF wide = view.rowLayout(row(1)).name;
    // Narrowing from 560 to 380 px; processEvents lets the resize reach the delegate before the
    // layout is read again.
    view.resize(380, 320);
    QApplication::processEvents();
    const ChecklistRowDelegate::Layout narrow = view.rowLayout(row(1));
    EXPECT_LT(narrow.name.width(), wide.width());
    qreal left = narrow.name.right();
    // Each mark must start right of the one before it, in the order name, tag, question mark,
    // agent, shield, so that none overlap.
    for (const QRectF& mark : {narrow.tag, narrow.nameMatch, narrow.agent, narrow.shield}) {
        EXPECT_GT(mark.left(), left);
        left = mark.right();
    }
    EXPECT_LT(left, narrow.size.left());
    EXPECT_LT(narrow.size.right(), narrow.reveal.left());
    // The reveal button must stay inside the viewport however narrow the row is.
    EXPECT_LE(narrow.reveal.right(), view.viewport()->width());
}

TEST_F(ChecklistViewTest, EachRowReadsAsItsNameAndFolder) {
    // A section reads as its title alone. An item reads as its name and folder, followed by its
    // tag, size and each mark it has, in that order.
    EXPECT_EQ(accessibleText(row(0)), QStringLiteral("Leftovers — check these"));
    EXPECT_EQ(accessibleText(row(3)), QStringLiteral("com.acme.editor.beta, ~/Library/Caches"));
    EXPECT_EQ(accessibleText(row(1)),
              QStringLiteral("Acme Editor Preferences and Settings.plist, ~/Library/Preferences, "
                             "check, 12 KB, matched by app name, launch agent loaded, "
                             "system item"));
}

TEST_F(ChecklistViewTest, TheKeyboardsContextMenuRevealsTheCurrentItem) {
    view.setFocus(Qt::TabFocusReason);
    // The current row is set to row 3. A keyboard context menu acts on the current item, not on a
    // position, so the event's point (4, 4) does not choose the row.
    view.setCurrentIndex(row(3));
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4),
                            view.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&view, &event);
    // The menu and its action are found by object name, and the action is triggered directly
    // rather than by a click. The menu is closed afterwards.
    auto* menu = view.findChild<QMenu*>(QStringLiteral("checklistMenu"));
    ASSERT_NE(menu, nullptr);
    auto* reveal = menu->findChild<QAction*>(QStringLiteral("revealAction"));
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->text(), QStringLiteral("Show in Finder"));
    reveal->trigger();
    menu->close();
    EXPECT_EQ(workspace.revealed, (std::vector<std::filesystem::path>{
                                      "/Users/ann/Library/Caches/com.acme.editor.beta"}));
}

} // namespace
} // namespace dustwick
