// SPDX-License-Identifier: MIT
// The window tests run on Qt's offscreen platform, which needs no display,
// with the application's own style, palette, font and icon theme, whatever
// desktop runs them. Nothing reaches the session bus of the person running
// them: tests that need a bus start their own.
#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    using namespace dustwick;
    const test::TemporaryFolder runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The desktop's platform theme (GTK's under GNOME) would bring its own
    // look; the application sets everything itself.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("QT_QPA_PLATFORMTHEME");
    unsetenv("QT_STYLE_OVERRIDE");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string noBus = "unix:path=" + (runtime.path() / "no-bus").string();
    setenv("DBUS_SESSION_BUS_ADDRESS", noBus.c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", noBus.c_str(), 1);
    QLocale::setDefault(QLocale::c());

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dustwick"));
    QApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    Symbols::useIconTheme();
    Theme::install(application, Appearance::light);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
