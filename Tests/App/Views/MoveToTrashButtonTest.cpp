// SPDX-License-Identifier: MIT
#include "App/Views/MoveToTrashButton.h"

#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace dustwick {
namespace {

// A window's content with a field of its own and two screens, each with its
// button; the first screen shows.
class MoveToTrashButtonTest : public testing::Test {
protected:
    // The layout is built before bindReturnKey is called on the content, and the window is then
    // shown, made active and given focus in the field, so that Return starts from a widget that is
    // not a button.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&content);
        layout->addWidget(field);
        layout->addWidget(screens);
        // Each button sits on its own page of the stacked widget, so only the current page's
        // button is visible at any time.
        for (MoveToTrashButton* button : {first, second}) {
            auto* screen = new QWidget;
            auto* screenLayout = new QVBoxLayout(screen);
            screenLayout->addWidget(button);
            screens->addWidget(screen);
        }
        // The binding covers the whole content, which is why Return typed into the plain line edit
        // reaches a button at all.
        MoveToTrashButton::bindReturnKey(content);
        content.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
        content.activateWindow();
        // The Return key is exercised on an active window, so the fixture waits until the content
        // is active before any test runs.
        QApplication::setActiveWindow(&content);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&content));
        field->setFocus();
    }

    // Once SetUp has laid them out, the content owns every widget below, so the raw pointers are
    // never deleted on their own.
    QWidget content;
    QLineEdit* field = new QLineEdit;
    QStackedWidget* screens = new QStackedWidget;
    MoveToTrashButton* first = new MoveToTrashButton;
    MoveToTrashButton* second = new MoveToTrashButton;
    // The spies attach while the fixture is constructed, before SetUp, so they count every click
    // from the start.
    QSignalSpy firstClicks{first, &QPushButton::clicked};
    QSignalSpy secondClicks{second, &QPushButton::clicked};
};

TEST_F(MoveToTrashButtonTest, ReturnAnywhereClicksTheShownScreensButton) {
    EXPECT_EQ(first->text(), QStringLiteral("Move to Trash…"));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    // Return and Enter each count as one click of the first button.
    EXPECT_EQ(firstClicks.count(), 2);
    screens->setCurrentIndex(1);
    first->setFocus();
    // Return sent to the first button, now on a hidden page, clicks the second, the shown page's
    // button, and not the focused one.
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(firstClicks.count(), 2);
    EXPECT_EQ(secondClicks.count(), 1);
}

TEST_F(MoveToTrashButtonTest, ReturnDoesNothingWhileTheButtonIsDisabled) {
    first->setEnabled(false);
    QTest::keyClick(field, Qt::Key_Return);
    // A disabled shown button swallows Return: it is not clicked, and the hidden page's button is
    // not clicked in its place.
    EXPECT_EQ(firstClicks.count(), 0);
    EXPECT_EQ(secondClicks.count(), 0);
}

// The dialog is a child of the content, yet Return inside it must stay the dialog's own and click
// nothing in the window below.
TEST_F(MoveToTrashButtonTest, ADialogOverTheWindowKeepsItsReturnKey) {
    QDialog dialog(&content);
    auto* edit = new QLineEdit(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(firstClicks.count(), 0);
}

} // namespace
} // namespace dustwick
