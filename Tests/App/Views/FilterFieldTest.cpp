// SPDX-License-Identifier: MIT
#include "App/Views/FilterField.h"

#include "App/Views/SymbolButton.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace dustwick {
namespace {

// The fixture shows the field and waits until it is exposed, because isVisible on the clear button
// is true only once its window is really shown; every check of the button's visibility depends on
// this.
class FilterFieldTest : public testing::Test {
protected:
    void SetUp() override {
        m_field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_field));
    }

    // Both helpers reach the field's inner parts by object name, so renaming either part in
    // FilterField breaks every test here.
    QLineEdit* edit() { return m_field.findChild<QLineEdit*>(QStringLiteral("filterText")); }
    SymbolButton* clear() {
        return m_field.findChild<SymbolButton*>(QStringLiteral("filterClearButton"));
    }

    FilterField m_field{QStringLiteral("Filter leftovers")};
};

TEST_F(FilterFieldTest, TheClearButtonShowsOnlyWhileThereIsText) {
    QSignalSpy edited(&m_field, &FilterField::textEdited);
    EXPECT_EQ(edit()->placeholderText(), QStringLiteral("Filter leftovers"));
    EXPECT_FALSE(clear()->isVisible());

    // One typed character is enough to bring the clear button up.
    QTest::keyClicks(edit(), QStringLiteral("a"));
    EXPECT_TRUE(clear()->isVisible());
    EXPECT_EQ(clear()->toolTip(), QStringLiteral("Clear"));

    QTest::mouseClick(clear(), Qt::LeftButton);
    EXPECT_EQ(m_field.text(), QString());
    EXPECT_FALSE(clear()->isVisible());
    // Two signals in all: one for the typed "a", and one carrying the empty text that clicking the
    // clear button reports.
    ASSERT_EQ(edited.size(), 2);
    EXPECT_EQ(edited.at(0).at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(edited.at(1).at(0).toString(), QString());
    // Cleared, the field keeps the focus for the next word.
    EXPECT_TRUE(edit()->hasFocus());
}

TEST_F(FilterFieldTest, TextSetByItsOwnerShowsWithoutBeingReportedBack) {
    QSignalSpy edited(&m_field, &FilterField::textEdited);
    m_field.setText(QStringLiteral("cache"));
    EXPECT_EQ(edit()->text(), QStringLiteral("cache"));
    EXPECT_TRUE(clear()->isVisible());
    m_field.setText(QString());
    EXPECT_FALSE(clear()->isVisible());
    EXPECT_TRUE(edited.isEmpty());
}

TEST_F(FilterFieldTest, ReturnChangesNothing) {
    QSignalSpy edited(&m_field, &FilterField::textEdited);
    QTest::keyClicks(edit(), QStringLiteral("x"));
    // Return neither changes the text nor emits again, so the count stays at the one signal from
    // the typed "x".
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(m_field.text(), QStringLiteral("x"));
    EXPECT_EQ(edited.size(), 1);
}

} // namespace
} // namespace dustwick
