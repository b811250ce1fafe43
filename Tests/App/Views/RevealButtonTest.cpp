// SPDX-License-Identifier: MIT
#include "App/Views/RevealButton.h"

#include "FakeWorkspace.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QTest>

namespace dustwick {
namespace {

// A mouse click and a Space press each count as one reveal, so the workspace records the exact
// path passed to the constructor twice.
TEST(RevealButtonTest, AsksTheWorkspaceToRevealExactlyItsItem) {
    test::FakeWorkspace workspace;
    RevealButton button("/Users/ada/Library/Caches/com.acme.editor", workspace);
    button.show();
    EXPECT_EQ(button.toolTip(), QStringLiteral("Show in Finder"));
    // The accessible name matches the tooltip, so a screen reader says the same words that are
    // shown.
    EXPECT_EQ(button.accessibleName(), button.toolTip());

    QTest::mouseClick(&button, Qt::LeftButton);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(workspace.revealed,
              (std::vector<std::filesystem::path>(2, "/Users/ada/Library/Caches/com.acme.editor")));
}

} // namespace
} // namespace dustwick
