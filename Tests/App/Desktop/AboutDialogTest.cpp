// SPDX-License-Identifier: MIT
#include "App/Desktop/AboutDialog.h"

#include "FakeWorkspace.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextDocumentFragment>

namespace dustwick {
namespace {

// The credits show only the host as visible text, yet activating the link must open the whole
// address, query included, through the fake workspace.
TEST(AboutDialogTest, CreditsTheWebsitesHostLinkedToTheWholeAddress) {
    test::FakeWorkspace workspace;
    QPointer dialog =
        new AboutDialog(QUrl(QStringLiteral("https://dustwick.example.org/about?x=1")), workspace);
    dialog->show();
    auto* credits = dialog->findChild<QLabel*>(QStringLiteral("aboutCredits"));
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(QTextDocumentFragment::fromHtml(credits->text()).toPlainText(),
              QStringLiteral("dustwick.example.org"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("aboutVersion"))->text(),
              QStringLiteral("Version 1.2.3"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("About Dustwick"));

    // The signal is emitted directly, so the test does not depend on where the link sits inside
    // the label.
    Q_EMIT credits->linkActivated(QStringLiteral("https://dustwick.example.org/about?x=1"));
    EXPECT_EQ(workspace.openedUrls,
              QList<QUrl>{QUrl(QStringLiteral("https://dustwick.example.org/about?x=1"))});

    // Escape closes it, and it goes away with that.
    QTest::keyClick(dialog, Qt::Key_Escape);
    // A QPointer turns null once its object is deleted, so this wait proves that Escape destroyed
    // the dialog; a dialog that only hid would time out here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
}

} // namespace
} // namespace dustwick
