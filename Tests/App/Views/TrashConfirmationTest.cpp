// SPDX-License-Identifier: MIT
#include "App/Views/TrashConfirmation.h"

#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace dustwick {
namespace {

class TrashConfirmationTest : public testing::Test {
protected:
    // A shown parent window is needed so the dialog can open window-modal over it. open() returns
    // at once, so the test keeps running while the dialog is up.
    void SetUp() override {
        window.resize(600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        dialog = new TrashConfirmation(QStringLiteral("Move 3 items (12 MB) to the Trash?"),
                                       QStringLiteral("Nothing is deleted permanently."), &window);
        // QPointer turns null once the dialog is deleted, which is how deletion on close is
        // checked.
        accepted = std::make_unique<QSignalSpy>(dialog.data(), &QDialog::accepted);
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }

    QWidget window;
    QPointer<TrashConfirmation> dialog;
    std::unique_ptr<QSignalSpy> accepted;
};

TEST_F(TrashConfirmationTest, ShowsItsTitleAndMessageOverItsWindowOnly) {
    const auto* title = dialog->findChild<QLabel*>(QStringLiteral("alertTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral("Move 3 items (12 MB) to the Trash?"));
    EXPECT_EQ(dialog->message(), QStringLiteral("Nothing is deleted permanently."));
    // Window modality blocks only the parent window, not the whole application.
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->moveButton()->text(), QStringLiteral("Move to Trash"));
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
    // The safe answer is the default.
    EXPECT_TRUE(dialog->cancelButton()->isDefault());
    EXPECT_FALSE(dialog->moveButton()->isDefault());
}

TEST_F(TrashConfirmationTest, OnlyMoveToTrashAcceptsIt) {
    QTest::mouseClick(dialog->moveButton(), Qt::LeftButton);
    EXPECT_EQ(accepted->count(), 1);
    // qWait processes deferred deletions, so the dialog's deletion after closing has taken place
    // by the next check.
    QTest::qWait(0);
    EXPECT_TRUE(dialog.isNull()); // deleted once closed
}

TEST_F(TrashConfirmationTest, EscapeReturnOnCancelAndCancelDismissItWithoutAnAnswer) {
    // Escape rejects the dialog: it hides without emitting accepted.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(accepted->count(), 0);

    // Answer 0 clicks Cancel, and answer 1 presses Return, which triggers the default button,
    // Cancel.
    for (const auto answer : {0, 1}) {
        auto* again = new TrashConfirmation(QStringLiteral("Move?"), QString(), &window);
        QSignalSpy acceptedAgain(again, &QDialog::accepted);
        QSignalSpy finished(again, &QDialog::finished);
        again->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(again));
        if (answer == 0)
            QTest::mouseClick(again->cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(again, Qt::Key_Return); // the default: Cancel
        // Each dismissal finishes the dialog exactly once and never accepts it.
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(acceptedAgain.count(), 0);
    }
}

} // namespace
} // namespace dustwick
