// SPDX-License-Identifier: MIT
// The application's detail over a fixture Mac, driven through the window as
// a person would: the checklist in its two orders, the presets, the notices
// of the header, and the move to the Trash.
#include "App/Views/DetailView.h"

#include "App/State/AppState.h"
#include "App/Views/ChecklistRoles.h"
#include "App/Views/ChecklistView.h"
#include "App/Views/CommandChip.h"
#include "App/Views/EmptyState.h"
#include "App/Views/Notice.h"
#include "App/Views/TrashConfirmation.h"
#include "Scan/FileSize.h"
#include "Support/FileContents.h"
#include "WindowOnMac.h"
#include "WindowPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QCoroTask>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using namespace ChecklistRoles;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The bundle ID of the fixture's main application, used to install it, select it in the list and
// mark it running.
const std::string quillmark = "io.quillmark.Quillmark";

// Quillmark with one leftover of each confidence, sizes growing as the
// confidence falls, so that the two orders differ.
class DetailViewTest : public testing::Test {
protected:
    // Leftover sizes grow as confidence falls: the plist 4096 bytes, the helper cache 8192, the
    // support folder 12288 and the beta cache 16384. The bundle's executable adds 40960 bytes.
    // Ordering by confidence and ordering by size therefore give opposite orders.
    void SetUp() override {
        mac().app("/Applications/Quillmark.app",
                  {.bundleID = quillmark, .name = "Quillmark", .version = "3.2.1"});
        mac().file("/Applications/Quillmark.app/Contents/MacOS/Quillmark", 40960);
        preferences = mac().file("~/Library/Preferences/io.quillmark.Quillmark.plist", 4096);
        helperCache = mac().folder("~/Library/Caches/io.quillmark.Quillmark.helper");
        mac().file("~/Library/Caches/io.quillmark.Quillmark.helper/a.db", 8192);
        support = mac().folder("~/Library/Application Support/Quillmark");
        mac().file("~/Library/Application Support/Quillmark/notes.db", 12288);
        beta = mac().folder("~/Library/Caches/io.quillmark.Quillmark.beta");
        mac().file("~/Library/Caches/io.quillmark.Quillmark.beta/b.db", 16384);
    }

    // Opens the window and selects Quillmark. The checklist's model is
    // checked against the model contract from then on.
    void open() {
        // The checklist exists only once the window is open, so the tester is made then. It is
        // made before the click, so the model's handling of the selection and its scan is checked
        // as well.
        w.open();
        tester = std::make_unique<QAbstractItemModelTester>(
            checklist()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        w.clickApp(quillmark);
        ASSERT_EQ(w.detailPage(), QStringLiteral("detailPage"));
    }

    test::MacTree& mac() { return w.mac.mac; }
    AppState& state() { return w.state(); }
    DetailView* detail() const { return w.view().findChild<DetailView*>(); }
    template <class Widget>
    Widget* find(const char* name) const {
        // EXPECT rather than ASSERT is used because ASSERT cannot return a value. A missing widget
        // records a failure naming it, and the null pointer is still returned.
        auto* found = detail()->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    ChecklistView* checklist() const { return find<ChecklistView>("checklist"); }
    QCheckBox* recommended() const { return find<QCheckBox>("recommendedCheckBox"); }
    QCheckBox* all() const { return find<QCheckBox>("allCheckBox"); }
    QPushButton* moveToTrash() const { return find<QPushButton>("moveToTrashButton"); }
    QString summary() const { return find<QLabel>("selectionSummary")->text(); }
    // isVisible is true only when the notice and all its ancestors are shown, so a notice inside a
    // hidden page reads as not shown.
    bool shows(const char* notice) const { return find<Notice>(notice)->isVisible(); }

    // The checklist as text: "# title" for a section, the name of an item
    // followed by " [tag]", " ?" (matched by name) and " shield" as marked,
    // and "  size" when it has one.
    std::vector<std::string> rows() const {
        std::vector<std::string> text;
        const QAbstractItemModel* model = checklist()->model();
        // A section row emits only its title; the marks and the size are read for items alone.
        for (int position = 0; position < model->rowCount(); ++position) {
            const QModelIndex row = model->index(position, 0);
            std::string line = row.data().toString().toStdString();
            if (row.data(isSectionRole).toBool()) {
                text.push_back("# " + line);
                continue;
            }
            if (const QString tag = row.data(tagRole).toString(); !tag.isEmpty())
                line += " [" + tag.toStdString() + "]";
            if (row.data(isNameMatchRole).toBool())
                line += " ?";
            if (row.data(isSystemItemRole).toBool())
                line += " shield";
            if (const QString size = row.data(sizeTextRole).toString(); !size.isEmpty())
                line += "  " + size.toStdString();
            text.push_back(line);
        }
        return text;
    }

    // Only items are searched, so a section title equal to an item's name cannot match. When the
    // name is missing, a failure is recorded and an invalid index is returned.
    QModelIndex row(const std::string& name) const {
        const QAbstractItemModel* model = checklist()->model();
        for (int position = 0; position < model->rowCount(); ++position) {
            const QModelIndex index = model->index(position, 0);
            if (!index.data(isSectionRole).toBool() &&
                index.data().toString().toStdString() == name)
                return index;
        }
        ADD_FAILURE() << name << " is not listed";
        return {};
    }

    // Clicks the checkbox of the row named `name`.
    void tick(const std::string& name) {
        const QModelIndex index = row(name);
        // Scrolls first, so the row's checkbox rectangle lies inside the viewport when it is
        // clicked.
        checklist()->scrollTo(index);
        QTest::mouseClick(checklist()->viewport(), Qt::LeftButton, {},
                          checklist()->rowLayout(index).checkbox.center());
    }

    bool isTicked(const std::string& name) const {
        return row(name).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    // The two leading spaces match the separator rows() puts before a size.
    static std::string size(std::int64_t bytes) { return "  " + FileSize::format(bytes); }

    // Replaces the state's scan by `change` of it, as a scan's own result
    // would (through the property system, for tests).
    template <class Change>
    void changeScan(Change change) {
        // Copies the stored scan, applies the change to it and writes it back through the property
        // system. The scan is dereferenced unchecked, so a scan must already be stored (open()
        // first).
        std::optional<ScanResult> scan = state().scan();
        change(*scan);
        ASSERT_TRUE(state().setProperty("scan", QVariant::fromValue(scan)));
    }

    TrashConfirmation* confirmation() const { return w.view().findChild<TrashConfirmation*>(); }

    // A launch daemon of Quillmark's in the system's Library.
    fs::path systemDaemon() {
        // Adds a launch daemon plist with that label under /Library and returns its path. The rows
        // show it as a system item.
        return mac().launchDaemon("/Library/LaunchDaemons/io.quillmark.Quillmark.helper.plist",
                                  {.label = "io.quillmark.Quillmark.helper"});
    }

    test::WindowOnMac w;
    std::unique_ptr<QAbstractItemModelTester> tester;
    fs::path preferences;
    fs::path helperCache;
    fs::path support;
    fs::path beta;
};

TEST_F(DetailViewTest, ShowsTheApplicationAndItsLeftoversGroupedByConfidence) {
    open();
    EXPECT_EQ(find<QLabel>("appNameLabel")->text(), QStringLiteral("Quillmark"));
    EXPECT_EQ(find<QLabel>("versionLabel")->text(), QStringLiteral("3.2.1"));
    EXPECT_EQ(find<QLabel>("bundleIDLabel")->text(), QString::fromStdString(quillmark));
    for (const char* notice : {"unreadableNotice", "runningNotice", "chatHistoryNotice",
                               "homebrewNotice", "helperNotice"})
        EXPECT_FALSE(shows(notice)) << notice;
    // The bundle's own size comes from the scan's measurement, not from the 40960-byte file alone,
    // so it is read back here.
    const std::int64_t bundle = *state().scan()->appBundleSize;
    // In confidence order, each confidence gets its own heading with its items in it. The loose
    // leftover sits last, under a heading that says it is not selected.
    EXPECT_THAT(
        rows(),
        ElementsAre("# Application", "Quillmark.app" + size(bundle), "# Leftovers — certain",
                    "io.quillmark.Quillmark.plist" + size(4096), "# Leftovers — high confidence",
                    "io.quillmark.Quillmark.helper" + size(8192), "# Leftovers — check these",
                    "Quillmark ?" + size(12288), "# Possibly related — not selected",
                    "io.quillmark.Quillmark.beta" + size(16384)));
    EXPECT_TRUE(isTicked("Quillmark.app"));
    EXPECT_FALSE(isTicked("io.quillmark.Quillmark.beta"));
    // Each row reads as its name and folder.
    EXPECT_EQ(row("io.quillmark.Quillmark.plist").data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("io.quillmark.Quillmark.plist, ~/Library/Preferences, ") +
                  QString::fromStdString(FileSize::format(4096)));
    // The app row's detail is the real /Applications folder. A leftover's detail reads with ~, as
    // in its accessible text.
    EXPECT_EQ(row("Quillmark.app").data(detailRole).toString(),
              QString::fromStdString(mac().real("/Applications").string()));
    // Four selected: the bundle and the three confident leftovers. Their sizes add up to the
    // bundle plus 24576 bytes.
    EXPECT_EQ(summary(), QString::fromStdString("4 selected · " +
                                                FileSize::format(bundle + 4096 + 8192 + 12288)));
    EXPECT_TRUE(recommended()->isChecked());
    EXPECT_FALSE(all()->isChecked());
    EXPECT_TRUE(moveToTrash()->isEnabled());
}

TEST_F(DetailViewTest, SizeOrderListsEveryLeftoverLargestFirstWithItsConfidence) {
    open();
    // In size order all leftovers share one heading, largest first, and each shows its confidence
    // as a tag instead.
    QTest::mouseClick(find<QPushButton>("sizeSegment"), Qt::LeftButton);
    EXPECT_TRUE(detail()->sortsBySize());
    EXPECT_THAT(rows(), ElementsAre("# Application", testing::StartsWith("Quillmark.app"),
                                    "# Leftovers — largest first",
                                    "io.quillmark.Quillmark.beta [loose]" + size(16384),
                                    "Quillmark [check]" + size(12288),
                                    "io.quillmark.Quillmark.helper [high]" + size(8192),
                                    "io.quillmark.Quillmark.plist [certain]" + size(4096)));
    // A tick in one order is the same tick in the other.
    tick("io.quillmark.Quillmark.beta");
    QTest::mouseClick(find<QPushButton>("confidenceSegment"), Qt::LeftButton);
    EXPECT_FALSE(detail()->sortsBySize());
    EXPECT_TRUE(isTicked("io.quillmark.Quillmark.beta"));
    // The tick reaches the scan in the state, which reports the beta folder's path as selected.
    EXPECT_TRUE(state().scan()->isSelected(beta));
}

// Two leftovers only the extended rules tie to Quillmark: the container of a
// login item inside it (high) and a folder named after a component (medium,
// where a match by name would show its question mark).
TEST_F(DetailViewTest, AnAddedItemsRowGivesItsReasonWhereASpecifiedOneGivesItsMatch) {
    // A login item nested inside the bundle, with its own bundle ID. Its container folder under
    // ~/Library/Containers is tied to the main app only through that nesting.
    mac().app("/Applications/Quillmark.app/Contents/Library/LoginItems/Quillmark Launcher.app",
              {.bundleID = "io.quillmark.QuillmarkLauncher"});
    mac().file("~/Library/Containers/io.quillmark.QuillmarkLauncher/Data/state.db", 4096);
    mac().file("~/Library/Application Support/QuillmarkHelper/queue.db", 4096);
    open();
    ASSERT_THAT(rows(), testing::IsSupersetOf({"io.quillmark.QuillmarkLauncher" + size(4096),
                                               "QuillmarkHelper ?" + size(4096)}));
    // Sends a ToolTip help event to the checklist's viewport and returns the tooltip shown, or an
    // empty string when none shows.
    const auto toolTipAt = [this](QPointF at) {
        const QPoint point = at.toPoint();
        QHelpEvent help(QEvent::ToolTip, point, checklist()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(checklist()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const auto path = [this](const char* treePath) {
        return QString::fromStdString(mac().real(treePath).string());
    };
    const QString nested =
        QStringLiteral("Named after a helper, extension or service inside the app");
    const QString component = QStringLiteral("Named after a component of the app");
    struct Case {
        std::string name;
        QString reason;  // none for a specified item
        QString nameTip; // over the name
        QString markTip; // over the question mark; none without one
        QString spoken;  // what follows the size in the accessible text
    };
    // Added items carry a reason; specified ones carry none, and their name tooltip is the path
    // alone. Only a name-matched item, or one with the component reason, has a question mark.
    const Case cases[] = {
        {"io.quillmark.QuillmarkLauncher",
         nested,
         nested + "\n" + path("~/Library/Containers/io.quillmark.QuillmarkLauncher"),
         {},
         ", " + nested},
        {"QuillmarkHelper", component,
         component + "\n" + path("~/Library/Application Support/QuillmarkHelper"),
         component + " — double-check before removing.", ", " + component},
        {"Quillmark",
         {},
         path("~/Library/Application Support/Quillmark"),
         QStringLiteral("Matched by app name — double-check before removing."),
         QStringLiteral(", matched by app name")},
        {"io.quillmark.Quillmark.helper",
         {},
         path("~/Library/Caches/io.quillmark.Quillmark.helper"),
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex index = row(c.name);
        // Scrolled into view first, so the layout rectangles read below lie in the viewport.
        checklist()->scrollTo(index);
        EXPECT_EQ(index.data(reasonRole).toString(), c.reason);
        const ChecklistRowDelegate::Layout layout = checklist()->rowLayout(index);
        EXPECT_EQ(toolTipAt(layout.name.center()), c.nameTip);
        EXPECT_EQ(layout.nameMatch.isEmpty(), c.markTip.isEmpty());
        if (!c.markTip.isEmpty()) {
            EXPECT_EQ(toolTipAt(layout.nameMatch.center()), c.markTip);
        }
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        // The accessible text ends with the row's size text followed by the case's extra phrase.
        // Specified items without a mark add nothing.
        EXPECT_TRUE(spoken.endsWith(index.data(sizeTextRole).toString() + c.spoken))
            << spoken.toStdString();
        // "matched by app name" is spoken only for a name-matched item that carries no reason.
        EXPECT_EQ(spoken.contains(QStringLiteral("matched by app name")),
                  c.reason.isEmpty() && !c.markTip.isEmpty())
            << spoken.toStdString();
    }
}

// Two leftovers whose names differ only in their normalization read alike
// in the list: the name's tooltip gives each one's bytes below its path.
// A name without a twin keeps its tooltip as it was.
TEST_F(DetailViewTest, NormalizationTwinsTellTheirBytesInTheNamesTooltip) {
    // Two names that differ only in their bytes, as the comment above says. Both files sit in the
    // same Caches folder with the same size.
    const std::string composed = "io.quillmark.Quillmark.caf\xc3\xa9";
    const std::string decomposed = "io.quillmark.Quillmark.cafe\xcc\x81";
    const fs::path composedPath = mac().file("~/Library/Caches/" + composed, 4096);
    const fs::path decomposedPath = mac().file("~/Library/Caches/" + decomposed, 4096);
    open();
    const auto toolTipAt = [this](QPointF at) {
        const QPoint point = at.toPoint();
        QHelpEvent help(QEvent::ToolTip, point, checklist()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(checklist()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const auto nameTip = [&](const std::string& name) {
        const QModelIndex index = row(name);
        checklist()->scrollTo(index);
        return toolTipAt(checklist()->rowLayout(index).name.center());
    };
    const QString cachesBytes = QString::fromStdString(mac().real("~/Library/Caches").string());
    // Each tooltip gives the path on its first line. A second line gives the folder and the name,
    // with its non-ASCII bytes written out as backslash-x escapes, so the twins can be told apart.
    EXPECT_EQ(nameTip(composed), QString::fromStdString(composedPath.string()) + "\n" +
                                     cachesBytes + "/io.quillmark.Quillmark.caf\\xc3\\xa9");
    EXPECT_EQ(nameTip(decomposed), QString::fromStdString(decomposedPath.string()) + "\n" +
                                       cachesBytes + "/io.quillmark.Quillmark.cafe\\xcc\\x81");
    // A name with no twin keeps a tooltip of its path alone.
    EXPECT_EQ(nameTip("io.quillmark.Quillmark.plist"),
              QString::fromStdString(preferences.string()));
}

TEST_F(DetailViewTest, WithoutLeftoversOnlyTheApplicationIsListed) {
    // An application with no files of its own outside its bundle.
    mac().app("/Applications/Snipjar.app", {.bundleID = "com.snipjar.mac", .name = "Snipjar"});
    open();
    w.clickApp("com.snipjar.mac");
    // In confidence order an app with no leftovers lists only the application section.
    EXPECT_THAT(rows(), ElementsAre("# Application", testing::StartsWith("Snipjar.app")));
    QTest::mouseClick(find<QPushButton>("sizeSegment"), Qt::LeftButton);
    // In size order the leftovers heading stays even when nothing is under it.
    EXPECT_THAT(rows(), ElementsAre("# Application", testing::StartsWith("Snipjar.app"),
                                    "# Leftovers — largest first"));
}

TEST_F(DetailViewTest, WithOnlyLooseLeftoversRecommendedIsTheApplicationAlone) {
    // Removing the three confident leftovers leaves only the loose one.
    for (const fs::path& confident : {preferences, helperCache, support})
        fs::remove_all(confident);
    open();
    ASSERT_THAT(rows(), ElementsAre("# Application", testing::StartsWith("Quillmark.app"),
                                    "# Possibly related — not selected",
                                    testing::StartsWith("io.quillmark.Quillmark.beta")));
    // Recommended covers only the bundle here: turning it off unticks the bundle, and turning it
    // back on ticks the bundle again but never the loose leftover.
    QTest::mouseClick(recommended(), Qt::LeftButton);
    EXPECT_FALSE(isTicked("Quillmark.app"));
    EXPECT_FALSE(recommended()->isChecked());
    QTest::mouseClick(recommended(), Qt::LeftButton);
    EXPECT_TRUE(isTicked("Quillmark.app"));
    EXPECT_FALSE(isTicked("io.quillmark.Quillmark.beta"));
    EXPECT_TRUE(recommended()->isChecked());
    EXPECT_FALSE(all()->isChecked());
}

TEST_F(DetailViewTest, AllThenRecommendedOffLeavesOnlyTheLooseLeftovers) {
    open();
    // All ticks every row, the loose one included, and checks Recommended too, since the
    // recommended rows are then all ticked.
    QTest::mouseClick(all(), Qt::LeftButton);
    EXPECT_TRUE(all()->isChecked());
    EXPECT_TRUE(recommended()->isChecked());
    EXPECT_TRUE(isTicked("io.quillmark.Quillmark.beta"));
    // Turning Recommended off unticks the recommended rows only. All is cleared with it, and the
    // loose leftover stays ticked.
    QTest::mouseClick(recommended(), Qt::LeftButton);
    EXPECT_FALSE(recommended()->isChecked());
    EXPECT_FALSE(all()->isChecked());
    for (const char* name : {"Quillmark.app", "io.quillmark.Quillmark.plist",
                             "io.quillmark.Quillmark.helper", "Quillmark"})
        EXPECT_FALSE(isTicked(name)) << name;
    EXPECT_TRUE(isTicked("io.quillmark.Quillmark.beta"));
    EXPECT_EQ(summary(), QString::fromStdString("1 selected · " + FileSize::format(16384)));
    // With nothing ticked there is nothing to move.
    tick("io.quillmark.Quillmark.beta");
    EXPECT_TRUE(summary().startsWith(QStringLiteral("0 selected")));
    EXPECT_FALSE(moveToTrash()->isEnabled());
}

TEST_F(DetailViewTest, ARunningApplicationsBundleCannotBeMovedButItsLeftoversCan) {
    open();
    // Marks the app as running and runs the refresh to its end, so the notice and the button are
    // updated before they are read.
    w.mac.running->setRunning({quillmark});
    QCoro::waitFor(state().refreshRunningApps());
    EXPECT_TRUE(shows("runningNotice"));
    // The bundle is ticked by default and cannot move while its app runs, so the whole move is
    // disabled.
    EXPECT_FALSE(moveToTrash()->isEnabled());
    // Return does nothing while the button is disabled.
    checklist()->setFocus();
    QTest::keyClick(checklist(), Qt::Key_Return);
    // Return reaches the default action only through an enabled button, so no confirmation dialog
    // is created.
    EXPECT_EQ(confirmation(), nullptr);

    // Unticking the bundle leaves only leftovers, which can move. The running notice still stays
    // while the app runs.
    tick("Quillmark.app");
    EXPECT_TRUE(moveToTrash()->isEnabled());
    EXPECT_TRUE(shows("runningNotice"));

    // With nothing running, the notice goes away.
    w.mac.running->setRunning({});
    QCoro::waitFor(state().refreshRunningApps());
    EXPECT_FALSE(shows("runningNotice"));
}

TEST_F(DetailViewTest, AnUnmeasuredItemShowsNoSizeSortsLastAndMakesSizesAMinimum) {
    open();
    changeScan([&](ScanResult& scan) {
        scan.items.front().item.sizeBytes.reset(); // the preferences
        // The two unreadable paths lie inside folders that are listed, so those folders' sizes are
        // known to be a minimum.
        scan.unreadableURLs = {helperCache / "locked", support / "locked"};
    });
    QTest::mouseClick(find<QPushButton>("sizeSegment"), Qt::LeftButton);
    const std::vector<std::string> shown = rows();
    // With no size, the item sorts after every measured one, and its row shows no size.
    EXPECT_EQ(shown.back(), "io.quillmark.Quillmark.plist [certain]");
    EXPECT_TRUE(shows("unreadableNotice"));
    // The notice's tooltip lists the unreadable paths one per line, in the order stored.
    EXPECT_EQ(find<Notice>("unreadableNotice")->toolTip(),
              QString::fromStdString((helperCache / "locked").string() + "\n" +
                                     (support / "locked").string()));
    // The summary marks its total with ≥, since some bytes could not be counted.
    EXPECT_TRUE(summary().contains(QStringLiteral(" selected · ≥ ")));
    // A change that is no new scan keeps the order chosen.
    EXPECT_TRUE(detail()->sortsBySize());
}

TEST_F(DetailViewTest, ASystemItemShowsItsShieldAndTheHelperHintEvenUnticked) {
    const fs::path daemon = systemDaemon();
    // The fake service manager is set so that registration fails with this message and leaves the
    // helper not registered.
    w.mac.serviceManager->registrationError = QStringLiteral("the service manager said no");
    w.mac.serviceManager->statusAfterRegistration = HelperStatus::notRegistered;
    open();
    EXPECT_TRUE(row("io.quillmark.Quillmark.helper.plist").data(isSystemItemRole).toBool());
    EXPECT_FALSE(row("io.quillmark.Quillmark.plist").data(isSystemItemRole).toBool());
    // Unticking the daemon does not hide the hint; a system item in the scan is enough to show it.
    state().setScanItemSelected(daemon, false);
    EXPECT_TRUE(shows("helperNotice"));
    EXPECT_EQ(find<Notice>("helperNotice")->text(),
              QStringLiteral("System-level items need the Dustwick helper (not registered)."));

    auto* enable = find<QPushButton>("helperEnableButton");
    EXPECT_TRUE(enable->isVisible());
    QTest::mouseClick(enable, Qt::LeftButton);
    // The enable button's failure reaches the state's removal error, with the service manager's
    // message after a fixed lead.
    EXPECT_EQ(state().removalError(),
              QStringLiteral("Helper registration failed: the service manager said no"));

    w.mac.serviceManager->registrationError.reset();
    w.mac.serviceManager->statusAfterRegistration = HelperStatus::enabled;
    // The earlier error is cleared first, so the check below shows that a successful registration
    // sets no error of its own.
    state().setRemovalError(std::nullopt);
    QTest::mouseClick(enable, Qt::LeftButton);
    EXPECT_EQ(state().removalError(), std::nullopt);
    // Once the helper is enabled, the hint says items go through it, and the enable button is
    // hidden.
    EXPECT_EQ(find<Notice>("helperNotice")->text(),
              QStringLiteral("System-level items are removed through the Dustwick helper."));
    EXPECT_FALSE(enable->isVisible());
}

TEST_F(DetailViewTest, TheHelperHintNamesEachStatus) {
    systemDaemon();
    struct Case {
        HelperStatus status;
        const char* text;
    };
    const Case cases[] = {
        {HelperStatus::requiresApproval, "waiting for approval in System Settings"},
        {HelperStatus::notFound, "not found"},
        {static_cast<HelperStatus>(7), "unknown"},
    };
    open();
    for (const Case& c : cases) {
        w.mac.serviceManager->reportedStatus = c.status;
        // The helper status is read again only by a new scan of the selected app, so each case
        // rescans before checking the text.
        QCoro::waitFor(state().scanSelectedApp()); // reads the status again
        // Each status gives its own phrase inside the parentheses of the same sentence.
        EXPECT_EQ(find<Notice>("helperNotice")->text(),
                  QStringLiteral("System-level items need the Dustwick helper (") +
                      QLatin1String(c.text) + QStringLiteral(")."));
    }
}

TEST_F(DetailViewTest, TheHeaderTellsOfHomebrewAndChatHistory) {
    // Registers the bundle as a Homebrew cask, which gives the notice and its command chip.
    mac().caskApp("quillmark", "3.2.1", "Quillmark.app");
    mac().app("/Applications/Chatter.app", {.bundleID = "com.hnc.Discord", .name = "Chatter"});
    // A support folder named after the second app's bundle ID, which brings the chat history
    // notice.
    mac().folder("~/Library/Application Support/com.hnc.Discord");
    open();
    EXPECT_TRUE(shows("homebrewNotice"));
    EXPECT_EQ(find<Notice>("homebrewNotice")->text(),
              QStringLiteral("Installed via Homebrew — after removal, clear its records:"));
    EXPECT_EQ(find<CommandChip>("homebrewCommand")->command(),
              QStringLiteral("brew uninstall --cask quillmark"));
    EXPECT_FALSE(shows("chatHistoryNotice"));

    w.clickApp("com.hnc.Discord");
    EXPECT_TRUE(shows("chatHistoryNotice"));
    EXPECT_FALSE(shows("homebrewNotice"));
    // The chat app is no cask, so no command chip is made at all, not merely hidden.
    EXPECT_EQ(detail()->findChild<CommandChip*>(), nullptr);
    // The chat history folder is listed but left unticked.
    EXPECT_FALSE(isTicked("com.hnc.Discord"));
}

TEST_F(DetailViewTest, RescanComesBackGroupedWithThePreselection) {
    open();
    QTest::mouseClick(find<QPushButton>("sizeSegment"), Qt::LeftButton);
    // tick() toggles. The plist, ticked by default, is unticked here, and the beta cache is
    // ticked.
    tick("io.quillmark.Quillmark.plist");
    tick("io.quillmark.Quillmark.beta");
    QTest::mouseClick(find<QToolButton>("rescanButton"), Qt::LeftButton);
    EXPECT_EQ(w.detailPage(), QStringLiteral("detailPage"));
    // A rescan returns to confidence order with its segment checked. It drops both hand-made
    // changes, restoring the default ticks.
    EXPECT_FALSE(detail()->sortsBySize());
    EXPECT_TRUE(find<QPushButton>("confidenceSegment")->isChecked());
    EXPECT_EQ(rows()[2], "# Leftovers — certain");
    EXPECT_TRUE(isTicked("io.quillmark.Quillmark.plist"));
    EXPECT_FALSE(isTicked("io.quillmark.Quillmark.beta"));
}

TEST_F(DetailViewTest, WhileRemovingTheButtonsWaitAndTheProgressShows) {
    open();
    EXPECT_FALSE(find<QWidget>("removingIndicator")->isVisible());
    // Set through the property system, as a running removal would set it.
    ASSERT_TRUE(state().setProperty("isRemoving", true));
    EXPECT_TRUE(find<QWidget>("removingIndicator")->isVisible());
    // While removing, both rescan and move are disabled, and the progress indicator shows.
    EXPECT_FALSE(find<QToolButton>("rescanButton")->isEnabled());
    EXPECT_FALSE(moveToTrash()->isEnabled());
    ASSERT_TRUE(state().setProperty("isRemoving", false));
    // When the removal flag clears, the move button is enabled again, since the bundle is still
    // ticked.
    EXPECT_TRUE(moveToTrash()->isEnabled());
}

TEST_F(DetailViewTest, SpaceTicksTheCurrentRowAndTabReachesEveryControl) {
    // The cask gives the command chip's copy button, and the system daemon gives the helper's
    // enable button, so both join the Tab order checked below.
    mac().caskApp("quillmark", "3.2.1", "Quillmark.app");
    systemDaemon();
    open();
    auto* rescan = find<QToolButton>("rescanButton");
    rescan->setFocus(Qt::TabFocusReason);
    std::vector<QString> reached;
    // Eight Tab presses, recording the focused widget's object name before each one.
    for (int step = 0; step < 8; ++step) {
        reached.push_back(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The two segments are one control: Tab stops at it once, the arrows
    // choose.
    EXPECT_THAT(reached, ElementsAre("rescanButton", "confidenceSegment", "copyCommandButton",
                                     "helperEnableButton", "checklist", "recommendedCheckBox",
                                     "allCheckBox", "moveToTrashButton"));
    auto* byConfidence = find<QPushButton>("confidenceSegment");
    byConfidence->setFocus(Qt::TabFocusReason);
    // Right moves from the confidence segment to the size segment, and Left returns. The arrows
    // choose the order, while Tab passes the pair once.
    QTest::keyClick(byConfidence, Qt::Key_Right);
    EXPECT_TRUE(detail()->sortsBySize());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_FALSE(detail()->sortsBySize());

    checklist()->setFocus(Qt::TabFocusReason);
    // The current row starts at the application, the first item after its section.
    ASSERT_EQ(checklist()->currentIndex(), row("Quillmark.app"));
    QTest::keyClick(checklist(), Qt::Key_Space);
    // Space on the app row unticks the bundle. Then Down moves to the plist, the next item past
    // the next section, and Space unticks it.
    EXPECT_FALSE(state().scan()->appBundleSelected);
    QTest::keyClick(checklist(), Qt::Key_Down);
    QTest::keyClick(checklist(), Qt::Key_Space);
    EXPECT_FALSE(state().scan()->isSelected(preferences));
}

TEST_F(DetailViewTest, ReturnAsksFirstAndEscapeChangesNothing) {
    open();
    checklist()->setFocus();
    // Return asks for confirmation through the dialog before anything moves.
    QTest::keyClick(checklist(), Qt::Key_Return);
    TrashConfirmation* dialog = confirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Waiting with zero time lets the closed dialog's deferred deletion run, so findChild no
    // longer finds it.
    QTest::qWait(0);
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_EQ(w.detailPage(), QStringLiteral("detailPage"));
    // Escape cancels: the preferences file stays where it was, and no removal starts.
    EXPECT_TRUE(fs::exists(preferences));
    EXPECT_FALSE(state().isRemoving());
}

TEST_F(DetailViewTest, MovesExactlyTheTickedItemsToTheTrash) {
    open();
    // The helper cache, ticked by default, is unticked. Three items stay: the bundle, the plist
    // and the support folder.
    tick("io.quillmark.Quillmark.helper");
    // The selected size is taken before the move, since the dialog and the note both quote it.
    const std::int64_t planned = state().scan()->selectedSize();
    QTest::mouseClick(moveToTrash(), Qt::LeftButton);
    TrashConfirmation* dialog = confirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QString::fromStdString("Move 3 items (" + FileSize::format(planned) +
                                                      ") to the Trash?"));
    EXPECT_EQ(dialog->message(),
              QStringLiteral("Nothing is deleted permanently. You can restore items from the "
                             "Trash."));
    // Confirms with the dialog's own move button, which runs the removal.
    QTest::mouseClick(dialog->moveButton(), Qt::LeftButton);

    const fs::path trash = mac().locations().trashFolder();
    // The bundle, the plist and the support folder arrive in the Trash under their own names, with
    // their contents.
    EXPECT_TRUE(fs::exists(trash / "Quillmark.app/Contents/MacOS/Quillmark"));
    EXPECT_TRUE(fs::exists(trash / "io.quillmark.Quillmark.plist"));
    EXPECT_TRUE(fs::exists(trash / "Quillmark/notes.db"));
    EXPECT_FALSE(fs::exists(trash / "io.quillmark.Quillmark.helper"));
    // The unticked helper cache and the loose beta cache stay in place with their files.
    EXPECT_TRUE(fs::exists(helperCache / "a.db"));
    EXPECT_TRUE(fs::exists(beta / "b.db"));
    EXPECT_FALSE(fs::exists(preferences));

    // After the move, the detail area shows the removal note with the count, the planned size and
    // the way back.
    EXPECT_EQ(w.detailPage(), QStringLiteral("removalNotePage"));
    const auto* note = qobject_cast<const EmptyState*>(
        w.view().findChild<QStackedWidget*>(QStringLiteral("detailArea"))->currentWidget());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->description(),
              QString::fromStdString("Quillmark moved to the Trash — 3 items, " +
                                     FileSize::format(planned) +
                                     ". Restore anytime from the Trash."));
}

} // namespace
} // namespace dustwick
