// SPDX-License-Identifier: MIT
#include "App/Desktop/ApplicationActivation.h"

#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace dustwick {
namespace {

TEST(ApplicationActivationTest, TellsEachTimeTheApplicationComesToTheFront) {
    ApplicationActivation activation;
    QSignalSpy becameActive(&activation, &ApplicationActivation::applicationBecameActive);
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return becameActive.size() == 1; }));

    // The offscreen platform keeps its focus window once it has one; the
    // platform's notices of going to the back and coming to the front
    // again are played here.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(becameActive.size(), 1);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(becameActive.size(), 2);
}

} // namespace
} // namespace dustwick
