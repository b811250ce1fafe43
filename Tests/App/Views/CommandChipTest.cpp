// SPDX-License-Identifier: MIT
#include "App/Views/CommandChip.h"

#include "App/Desktop/DesktopWorkspace.h"
#include "App/Views/SymbolButton.h"
#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

namespace dustwick {
namespace {

using namespace std::chrono_literals;

// The fake workspace records each copied text. The manual clock moves only when the test advances
// it, so the two-second check mark can be timed exactly.
class CommandChipTest : public testing::Test {
protected:
    SymbolButton* copyButton(CommandChip& chip) {
        return chip.findChild<SymbolButton*>(QStringLiteral("copyCommandButton"));
    }

    test::FakeWorkspace m_workspace;
    test::ManualClock m_clock;
};

TEST_F(CommandChipTest, TheClipboardHoldsExactlyTheCommand) {
    // The desktop workspace is used here rather than the fake, so the copy goes to the real system
    // clipboard.
    DesktopWorkspace workspace;
    // The clipboard is filled first with a longer text, so a copy that left any of the old text
    // behind would show.
    QApplication::clipboard()->setText(QStringLiteral("something else, longer than the command"));
    CommandChip chip(QStringLiteral("brew uninstall --zap --cask acme-editor"), workspace, m_clock);
    chip.show();
    QTest::mouseClick(copyButton(chip), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("brew uninstall --zap --cask acme-editor"));
    // The label shows the same command the chip copies.
    EXPECT_EQ(chip.findChild<QLabel*>(QStringLiteral("commandText"))->text(), chip.command());
}

TEST_F(CommandChipTest, TheCheckMarkShowsForTwoSecondsAfterTheLatestCopy) {
    CommandChip chip(QStringLiteral("brew cleanup"), m_workspace, m_clock);
    SymbolButton* button = copyButton(chip);
    EXPECT_EQ(button->symbol(), Symbol::docOnDoc);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Copy command"));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(chip.isCopied());
    EXPECT_EQ(button->symbol(), Symbol::checkmarkCircleFill);
    EXPECT_EQ(button->role(), Theme::Role::confirmation);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Copied"));

    // The first copy is at 0 ms and the second at 1500 ms. After 1999 ms more the clock stands at
    // 3499: past the first copy's end at 2000, short of the second's at 3500.
    m_clock.advance(1500ms);
    QTest::mouseClick(button, Qt::LeftButton);
    // The first copy's two seconds are over; the second's are not.
    m_clock.advance(1999ms);
    EXPECT_TRUE(chip.isCopied());
    EXPECT_EQ(button->symbol(), Symbol::checkmarkCircleFill);
    // At 3500 ms the second copy's two seconds are over, and the button returns to its copy
    // symbol, role and tooltip.
    m_clock.advance(1ms);
    EXPECT_FALSE(chip.isCopied());
    EXPECT_EQ(button->symbol(), Symbol::docOnDoc);
    EXPECT_EQ(button->role(), Theme::Role::secondaryText);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Copy command"));
    // Both clicks copied, so the workspace holds the command twice.
    EXPECT_EQ(m_workspace.copiedTexts, QStringList(2, QStringLiteral("brew cleanup")));
}

TEST_F(CommandChipTest, AChipGoneBeforeItsTimeIsNotTouched) {
    auto chip = std::make_unique<CommandChip>(QStringLiteral("brew cleanup"), m_workspace, m_clock);
    chip->copy();
    // The chip is destroyed while its check mark is still timed.
    chip.reset();
    m_clock.advance(2s);
    // Once the deadline has passed, the clock must hold no pending callback for the chip that is
    // gone.
    EXPECT_EQ(m_clock.pending(), 0u);
}

TEST_F(CommandChipTest, TheButtonCanBeReachedAndPressedWithTheKeyboard) {
    CommandChip chip(QStringLiteral("brew cleanup"), m_workspace, m_clock);
    chip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chip));
    SymbolButton* button = copyButton(chip);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Copy command"));
    // The button must take Tab focus, so a keyboard user can reach it without the mouse.
    EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
    button->setFocus();
    // Space presses the focused button, which copies just as a click does.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(chip.isCopied());
}

} // namespace
} // namespace dustwick
