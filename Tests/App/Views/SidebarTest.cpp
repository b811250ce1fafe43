// SPDX-License-Identifier: MIT
#include "App/Desktop/Theme.h"
#include "App/State/AppState.h"
#include "App/State/SidebarScreens.h"
#include "App/Views/AppListModel.h"
#include "App/Views/SortButton.h"
#include "WindowOnMac.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolTip>
#include <optional>

namespace dustwick {
namespace {

using test::WindowOnMac;
using Priority = WorkPools::Priority;

// Four applications whose sizes sort differently from their names.
class SidebarTest : public testing::Test {
protected:
    // The sizes 30, 10, 40 and 20 blocks sort ascending as Birch, Dune, Acme Editor, Cobalt, which
    // differs from alphabetical order, so sorting by the wrong key shows up in the expected lists.
    void SetUp() override {
        app("Acme Editor", "com.acme.editor", 30);
        app("Birch", "org.birch", 10);
        app("Cobalt", "io.cobalt", 40);
        app("Dune", "net.dune", 20);
    }

    // Each application is a bundle at /Applications/<name>.app holding one executable whose size
    // argument is blocks × 4096. For example, 30 blocks gives 122880, so the relative order of the
    // sizes follows `blocks`.
    void app(const std::string& name, const std::string& bundleID, int blocks) {
        const std::string bundle = "/Applications/" + name + ".app";
        w.mac.mac.app(bundle, {.bundleID = bundleID, .name = name});
        w.mac.mac.file(bundle + "/Contents/MacOS/" + name, blocks * 4096);
    }

    // Buttons are found by object name, so renaming one in the view leaves this lookup returning
    // null.
    SortButton* button(const char* name) {
        return w.view().findChild<SortButton*>(QLatin1String(name));
    }
    QListView* list() { return w.appList(w.view()); }
    // Only column 0 is read; the display text and the custom roles used below are taken from it.
    QModelIndex row(int position) { return list()->model()->index(position, 0); }

    // The colour of the list's background at the left edge of `position`,
    // where nothing but the row's background is drawn.
    QColor background(int position) {
        // Grabbing the viewport, not the whole list, keeps the image in the same coordinates as
        // visualRect, which are relative to the viewport.
        const QImage image = list()->viewport()->grab().toImage();
        const QRect rect = list()->visualRect(row(position));
        return image.pixelColor(2, rect.center().y());
    }

    WindowOnMac w;
};

// Each step optionally clicks a button, then checks the shown order, which button is active, the
// active button's direction and the accessible descriptions of both buttons.
TEST_F(SidebarTest, TheSortButtonsSortAndShowTheirChevron) {
    w.open();
    SortButton* byName = button("sortByNameButton");
    SortButton* bySize = button("sortBySizeButton");
    EXPECT_EQ(byName->text(), QStringLiteral("Name"));
    EXPECT_EQ(bySize->text(), QStringLiteral("Size"));

    struct Step {
        SortButton* click;
        bool nameActive;
        bool ascending;
        std::vector<std::string> shown;
    };
    // A newly activated button starts in its own direction: size starts descending (largest first)
    // and name starts ascending. A second click on the same button flips it.
    const std::vector<Step> steps{
        {nullptr, true, true, {"Acme Editor", "Birch", "Cobalt", "Dune"}},
        {bySize, false, false, {"Cobalt", "Acme Editor", "Dune", "Birch"}},
        {bySize, false, true, {"Birch", "Dune", "Acme Editor", "Cobalt"}},
        {byName, true, true, {"Acme Editor", "Birch", "Cobalt", "Dune"}},
        {byName, true, false, {"Dune", "Cobalt", "Birch", "Acme Editor"}},
    };
    // The step index is streamed into each failure so a broken step can be told apart from the
    // others.
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const Step& step = steps[index];
        if (step.click)
            QTest::mouseClick(step.click, Qt::LeftButton);
        EXPECT_EQ(w.shownNames(), step.shown) << "step " << index;
        EXPECT_EQ(byName->isActive(), step.nameActive) << "step " << index;
        EXPECT_EQ(bySize->isActive(), !step.nameActive) << "step " << index;
        // Only the active button describes its direction; the inactive one must have an empty
        // accessible description.
        SortButton* active = step.nameActive ? byName : bySize;
        EXPECT_EQ(active->isAscending(), step.ascending) << "step " << index;
        EXPECT_EQ(active->accessibleDescription(),
                  step.ascending ? QStringLiteral("ascending") : QStringLiteral("descending"));
        EXPECT_EQ((step.nameActive ? bySize : byName)->accessibleDescription(), QString());
    }
}

// The inactive size button's chevron must not be drawn, yet its width is kept, so activating the
// button does not shift the layout.
TEST_F(SidebarTest, TheInactiveButtonsChevronIsInvisibleButKeepsItsRoom) {
    w.open();
    SortButton* bySize = button("sortBySizeButton");
    // Comparing size hints before and after the click shows that the chevron's room is reserved
    // while the button is inactive.
    const QSize inactive = bySize->sizeHint();
    const QImage before = bySize->grab().toImage();
    QTest::mouseClick(bySize, Qt::LeftButton);
    EXPECT_EQ(bySize->sizeHint(), inactive);
    // The chevron's corner holds ink only now.
    const auto inkOnTheRight = [](const QImage& image) {
        for (int x = image.width() * 3 / 4; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y) != image.pixelColor(0, 0))
                    return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(inkOnTheRight(before));
    EXPECT_TRUE(inkOnTheRight(bySize->grab().toImage()));
}

// Alternate rows are striped by their position in the list, so re-sorting must leave the stripe
// pattern in place.
TEST_F(SidebarTest, TheStripesFollowThePositionNotTheApplication) {
    w.open();
    const QColor plain = background(0);
    const QColor striped = background(1);
    // The two colours must differ, or the loop below would pass whether the stripes moved or not.
    EXPECT_NE(plain, striped);
    const QString second = row(1).data().toString();
    QTest::mouseClick(button("sortBySizeButton"), Qt::LeftButton);
    // Re-sorting must actually put a different application at row 1; otherwise stripes following
    // the position and stripes following the application would look the same.
    ASSERT_NE(row(1).data().toString(), second);
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(background(position), position % 2 ? striped : plain) << position;
}

TEST_F(SidebarTest, TheSearchFieldFiltersTheListAsTyped) {
    w.open();
    auto* search = w.view().findChild<QLineEdit*>(QStringLiteral("searchField"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Search apps"));
    // Each typed character updates the state's query at once; no confirming key is needed.
    QTest::keyClicks(search, QStringLiteral("co"));
    EXPECT_EQ(w.state().query(), QStringLiteral("co"));
    // "co" is in Cobalt's name, and in Acme Editor's identifier only.
    EXPECT_EQ(w.shownNames(), (std::vector<std::string>{"Acme Editor", "Cobalt"}));
    // Clearing the field clears the filter, and all four applications return.
    search->clear();
    EXPECT_EQ(w.shownNames().size(), 4u);
    // A query set elsewhere shows in the field.
    w.state().setQuery(QStringLiteral("dune"));
    // The field and the state's query are bound both ways: setting the query updates the text and
    // the filter.
    EXPECT_EQ(search->text(), QStringLiteral("dune"));
    EXPECT_EQ(w.shownNames(), (std::vector<std::string>{"Dune"}));
}

TEST_F(SidebarTest, ARowWithoutAFootprintShowsNoSize) {
    // The bundle sizes wait; then one application's own scan publishes.
    w.mac.pools->hold(Priority::utility);
    w.mac.pools->hold(Priority::background);
    w.open();
    for (int position = 0; position < 4; ++position)
        EXPECT_FALSE(row(position).data(AppListModel::sizeTextRole).isValid()) << position;
    // Selecting Birch gives it a size while the pools stay held, and the other three rows stay
    // without one.
    w.clickApp("org.birch");
    // The row is looked up through the model instead of being assumed from name order.
    const int birch = static_cast<const AppListModel*>(list()->model())->rowOf("org.birch");
    for (int position = 0; position < 4; ++position) {
        EXPECT_EQ(row(position).data(AppListModel::sizeTextRole).isValid(), position == birch)
            << position;
    }
    EXPECT_FALSE(row(birch).data(AppListModel::sizeTextRole).toString().isEmpty());
}

TEST_F(SidebarTest, TheSizeAndTheRunningDotExplainThemselves) {
    w.mac.running->setRunning({"net.dune"});
    // Only the background pool is held, so the bundle size can publish while the associated files
    // stay unscanned; the first tooltip reflects that partial state.
    w.mac.pools->hold(Priority::background);
    w.open();
    // Dune is fourth in the default name-ascending order.
    const int dune = 3;
    const QModelIndex duneRow = row(dune);
    EXPECT_TRUE(duneRow.data(AppListModel::isRunningRole).toBool());
    EXPECT_FALSE(row(0).data(AppListModel::isRunningRole).toBool());

    // A synthetic help event is sent straight to the viewport. An empty string means no tooltip
    // became visible for that point.
    const auto toolTipAt = [this](const QPoint& at) {
        QHelpEvent help(QEvent::ToolTip, at, list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QRect rect = list()->visualRect(duneRow);
    // The size sits at the row's right, 16 points in.
    const QPoint size(rect.right() - 18, rect.center().y());
    EXPECT_EQ(toolTipAt(size), QStringLiteral("App bundle only; scanning associated files…"));

    // The dot is found where it is drawn: the running colour on the name's
    // line.
    const QImage drawn = list()->viewport()->grab().toImage();
    const QColor running = Theme::color(Theme::Role::running, list()->palette());
    std::optional<QPoint> dot;
    // The left half of Dune's row is scanned top to bottom until the first pixel whose RGB exactly
    // matches the running colour; that pixel is taken as the dot. Alpha is ignored by comparing
    // rgb().
    for (int y = rect.top(); y <= rect.bottom() && !dot; ++y) {
        for (int x = rect.left(); x < rect.center().x() && !dot; ++x) {
            if (drawn.pixelColor(x, y).rgb() == running.rgb())
                dot = QPoint(x, y);
        }
    }
    ASSERT_TRUE(dot.has_value()) << "no running dot drawn";
    EXPECT_EQ(toolTipAt(*dot), QStringLiteral("Running — quit before uninstalling"));
    // Nowhere else.
    EXPECT_FALSE(drawn.pixelColor(2, list()->visualRect(row(0)).center().y()).rgb() ==
                 running.rgb());
    // Hovering near the bottom middle of the row, where nothing has a tooltip, must hide the open
    // tooltip. The hiding may be delayed, so the test waits for it.
    toolTipAt(QPoint(rect.center().x(), rect.bottom() - 2));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));

    // Once the background pool is released, the associated files are measured, and the same spot
    // explains the full size and the meaning of ≥.
    w.mac.pools->release(Priority::background);
    EXPECT_EQ(toolTipAt(size),
              QStringLiteral("App and matched associated files. Select the app to refresh. ≥ "
                             "means some locations could not be measured."));
}

TEST_F(SidebarTest, TheSelectionIsTheStatesBothWays) {
    w.open();
    auto* screens = w.view().findChild<QListView*>(QStringLiteral("screenList"));
    // The screen list has exactly three fixed entries, in the order of `titles` and `ids`.
    ASSERT_EQ(screens->model()->rowCount(), 3);
    const std::vector<std::string> titles{"Developer caches", "Orphaned leftovers",
                                          "Startup items"};
    const std::vector<std::string_view> ids{SidebarScreens::devCaches, SidebarScreens::orphans,
                                            SidebarScreens::startup};
    for (int position = 0; position < 3; ++position) {
        const QModelIndex entry = screens->model()->index(position, 0);
        EXPECT_EQ(entry.data().toString().toStdString(),
                  titles[static_cast<std::size_t>(position)]);
        // A screen and an application share one selection value in the state: clicking a screen
        // stores the screen's id as the selected bundle ID and clears the application list's
        // selection.
        QTest::mouseClick(screens->viewport(), Qt::LeftButton, {},
                          screens->visualRect(entry).center());
        EXPECT_EQ(w.state().selectedBundleID(),
                  std::string(ids[static_cast<std::size_t>(position)]));
        EXPECT_TRUE(list()->selectionModel()->selectedIndexes().isEmpty());
    }
    // Selecting an application in turn clears the screen list's selection.
    w.clickApp("io.cobalt");
    EXPECT_EQ(w.state().selectedBundleID(), "io.cobalt");
    EXPECT_TRUE(screens->selectionModel()->selectedIndexes().isEmpty());
    // Chosen elsewhere, shown here.
    w.state().setSelectedBundleID("org.birch");
    // If nothing were selected, value(0) would give an invalid index and an empty string, so the
    // test would still fail rather than crash.
    EXPECT_EQ(list()->selectionModel()->selectedIndexes().value(0).data().toString(),
              QStringLiteral("Birch"));
}

TEST_F(SidebarTest, UpAndDownCrossBetweenTheScreensAndTheApplications) {
    w.open();
    auto* screens = w.view().findChild<QListView*>(QStringLiteral("screenList"));
    // The test starts on the startup screen, the last of the three.
    w.state().setSelectedBundleID(std::string(SidebarScreens::startup));
    screens->setFocus();
    // Down from the last screen moves both the selection and the keyboard focus to the first
    // application, Acme Editor in name order.
    QTest::keyClick(screens, Qt::Key_Down);
    EXPECT_EQ(w.state().selectedBundleID(), "com.acme.editor");
    EXPECT_TRUE(list()->hasFocus());
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(w.state().selectedBundleID(), "org.birch");
    // Two Ups go from Birch to Acme Editor, then out of the list back to the last screen, and
    // focus follows.
    QTest::keyClick(list(), Qt::Key_Up);
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(w.state().selectedBundleID(), std::string(SidebarScreens::startup));
    EXPECT_TRUE(screens->hasFocus());
}

TEST_F(SidebarTest, EveryControlHasAnAccessibleName) {
    w.open();
    for (const QWidget* widget : w.view().findChildren<QWidget*>()) {
        // Widgets that take no focus, hidden widgets and widgets whose parent is a scroll area,
        // such as viewports, are skipped; every other widget needs an accessible name.
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&w.view()) ||
            qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()))
            continue;
        // The class name and object name are printed so a failure identifies the unnamed widget.
        EXPECT_FALSE(widget->accessibleName().isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

} // namespace
} // namespace dustwick
