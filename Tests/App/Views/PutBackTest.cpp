// SPDX-License-Identifier: MIT
// Putting a removal back from the window: "Put Back" on the removal's note,
// "Recently Removed…" with what happened to each item, and the desktop's
// notification while no window is active.
#include "App/Desktop/DesktopNotifications.h"
#include "App/State/AppState.h"
#include "App/Views/DetailView.h"
#include "App/Views/RecentlyRemovedDialog.h"
#include "App/Views/RemovalNotifications.h"
#include "App/Views/RemovalRowDelegate.h"
#include "App/Views/TrashConfirmation.h"
#include "PrivateBus.h"
#include "Support/FileContents.h"
#include "WindowOnMac.h"
#include "WindowPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusContext>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVariantMap>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

const std::string quillmark = "io.quillmark.Quillmark";

// What a notification server heard: the summary and body of each Notify.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    std::vector<std::pair<QString, QString>> heard;

public Q_SLOTS:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        heard.emplace_back(summary, body);
        return static_cast<uint>(heard.size());
    }
};

// Quillmark with its bundle and two leftovers of known content, beside
// Ferngrid.
class PutBackTest : public testing::Test {
protected:
    void SetUp() override {
        mac().app("/Applications/Quillmark.app", {.bundleID = quillmark, .name = "Quillmark"});
        mac().file("/Applications/Quillmark.app/Contents/MacOS/Quillmark", "binary");
        preferences = mac().file("~/Library/Preferences/io.quillmark.Quillmark.plist", "prefs");
        support = mac().folder("~/Library/Application Support/Quillmark");
        mac().file("~/Library/Application Support/Quillmark/notes.db", "notes");
        mac().app("/Applications/Ferngrid.app",
                  {.bundleID = "com.ferngrid.Ferngrid", .name = "Ferngrid"});
        w.open();
    }

    test::MacTree& mac() { return w.mac.mac; }
    AppState& state() { return w.state(); }

    // Quillmark removed as a person removes it: selected, moved, confirmed.
    void removeQuillmark() {
        w.clickApp(quillmark);
        ASSERT_EQ(w.detailPage(), QStringLiteral("detailPage"));
        auto* detail = w.view().findChild<DetailView*>();
        QTest::mouseClick(detail->findChild<QPushButton*>(QStringLiteral("moveToTrashButton")),
                          Qt::LeftButton);
        auto* confirmation = w.view().findChild<TrashConfirmation*>();
        ASSERT_NE(confirmation, nullptr);
        QTest::mouseClick(confirmation->moveButton(), Qt::LeftButton);
        ASSERT_EQ(w.detailPage(), QStringLiteral("removalNotePage"));
        ASSERT_THAT(w.shownNames(), ElementsAre("Ferngrid"));
    }

    // The rows of `list`: the display text, then the detail line.
    static std::vector<std::string> rows(const QListView* list) {
        std::vector<std::string> text;
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            text.push_back(index.data().toString().toStdString() + " | " +
                           index.data(RemovalRowDelegate::detailRole).toString().toStdString());
        }
        return text;
    }

    test::WindowOnMac w;
    fs::path preferences;
    fs::path support;
};

TEST_F(PutBackTest, PutBackOnTheNoteListsTheAppAgainWithItsLeftoversInPlace) {
    removeQuillmark();
    auto* putBack = w.view().findChild<QPushButton*>(QStringLiteral("putBackButton"));
    ASSERT_NE(putBack, nullptr);
    EXPECT_TRUE(putBack->isVisible());
    EXPECT_FALSE(putBack->accessibleName().isEmpty());

    QTest::mouseClick(putBack, Qt::LeftButton);

    EXPECT_THAT(w.shownNames(), ElementsAre("Ferngrid", "Quillmark"));
    EXPECT_EQ(test::readFile(mac().real("/Applications/Quillmark.app/Contents/MacOS/Quillmark")),
              "binary");
    EXPECT_EQ(test::readFile(preferences), "prefs");
    EXPECT_EQ(test::readFile(support / "notes.db"), "notes");
    EXPECT_TRUE(fs::is_empty(mac().locations().trashFolder()));
    // The note of a removal undone is gone, and its button with it.
    EXPECT_EQ(w.detailPage(), QStringLiteral("selectAnAppPage"));
}

TEST_F(PutBackTest, TheDialogListsTheRemovalAndTellsWhatHappenedToEachItem) {
    removeQuillmark();
    // Something else came to one item's place meanwhile.
    test::writeFile(preferences, "newer prefs");
    RecentlyRemovedDialog dialog(state(), &w.view());
    dialog.show();
    // Its keys are its own only while it is the active window.
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto* records = dialog.findChild<QListView*>(QStringLiteral("recordList"));
    ASSERT_EQ(records->model()->rowCount(), 1);
    const QModelIndex record = records->model()->index(0, 0);
    EXPECT_EQ(record.data().toString(), QStringLiteral("Quillmark"));
    EXPECT_TRUE(
        record.data(RemovalRowDelegate::detailRole).toString().endsWith(QStringLiteral("3 items")));

    // Return presses "Put Back", the default button.
    QTest::keyClick(&dialog, Qt::Key_Return);

    EXPECT_TRUE(dialog.isVisible());
    EXPECT_THAT(rows(dialog.findChild<QListView*>(QStringLiteral("resultList"))),
                ElementsAre("~/Library/Preferences/io.quillmark.Quillmark.plist | Place taken: "
                            "something else is at ~/Library/Preferences/"
                            "io.quillmark.Quillmark.plist now; nothing was overwritten",
                            "~/Library/Application Support/Quillmark | Put back",
                            mac().real("/Applications/Quillmark.app").string() + " | Put back"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("putBackSummary"))->text(),
              QStringLiteral("2 of 3 items put back."));
    EXPECT_EQ(test::readFile(preferences), "newer prefs");
    EXPECT_THAT(w.shownNames(), ElementsAre("Ferngrid", "Quillmark"));
    // The record stays while the Trash holds one of its items.
    EXPECT_EQ(records->model()->rowCount(), 1);

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PutBackTest, TheDesktopIsToldOnlyWhileNoWindowIsActive) {
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QDBusConnection server = bus.connect(QStringLiteral("notification server"));
    StandInNotifications standIn;
    ASSERT_TRUE(server.registerObject(QLatin1String(DesktopNotifications::path), &standIn,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(QLatin1String(DesktopNotifications::service)));
    bool active = true;
    RemovalNotifications notifications(
        state(), DesktopNotifications(bus.connect(QStringLiteral("application"))),
        [&active] { return active; });

    removeQuillmark();
    active = false;
    QCoro::waitFor(state().putBack(state().putBack().lastRecord()->id));

    // The calls arrive in order: the one heard is the put back's alone.
    for (int waited = 0; standIn.heard.empty() && waited < 100; ++waited)
        QTest::qWait(50);
    EXPECT_THAT(standIn.heard, ElementsAre(std::pair(QStringLiteral("Put back from the Trash"),
                                                     QStringLiteral("3 of 3 items put back."))));
}

} // namespace
} // namespace dustwick

#include "PutBackTest.moc"
