// SPDX-License-Identifier: MIT
// Dustwick: the window program. Reads its options before Qt starts, then
// opens one main window over the application's one state.
#include "App/Desktop/ApplicationActivation.h"
#include "App/Desktop/ColorSchemePortal.h"
#include "App/Desktop/DesktopUrlOpener.h"
#include "App/Desktop/DesktopWorkspace.h"
#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/Desktop/Updater.h"
#include "App/Shell/DustwickApp.h"
#include "App/Shell/ProgramOptions.h"
#include "App/State/SystemdServiceManager.h"
#include "App/Views/RemovalNotifications.h"
#include "Remove/HelperEndpoint.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QStandardPaths>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    using namespace dustwick;
    const auto options = ProgramOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr << "Dustwick: " << options.error() << "\nTry 'Dustwick --help'.\n";
        return 2;
    }
    if (options->action == ProgramOptions::Action::printHelp) {
        std::cout << ProgramOptions::help("Dustwick");
        return 0;
    }
    if (options->action == ProgramOptions::Action::printVersion) {
        std::cout << "Dustwick " DUSTWICK_VERSION "\n";
        return 0;
    }

    // The arguments were the program's own: Qt gets none of them.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Dustwick"));
    QApplication::setApplicationVersion(QStringLiteral(DUSTWICK_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("fenmoor.dev"));
    QApplication::setDesktopFileName(QStringLiteral("dev.fenmoor.dustwick"));
    QApplication::setWindowIcon(DustwickApp::icon());
    // QtDBus finds slot parameters by their registered type names.
    qRegisterMetaType<QDBusVariant>();
    qRegisterMetaType<QDBusObjectPath>();
    Symbols::useIconTheme();
    Theme::install(application, options->appearance.value_or(Appearance::light));

    // Forced from the command line, the appearance stays; otherwise the
    // desktop's preference is followed.
    std::unique_ptr<ColorSchemePortal> colorScheme;
    if (!options->appearance) {
        colorScheme = std::make_unique<ColorSchemePortal>(QDBusConnection::sessionBus());
        QObject::connect(colorScheme.get(), &ColorSchemePortal::appearanceChanged, &application,
                         [](Appearance appearance) { Theme::setAppearance(appearance); });
        Theme::setAppearance(colorScheme->appearance());
    }

    // The one reading of the environment: HOME and DUSTWICK_SYSTEM_ROOT (the
    // demo's Mac), and another socket for a test daemon, taken only as an
    // absolute path, which serves that system root; the installed daemon
    // serves only "/".
    AppStateServices services;
    services.locations = Locations::fromEnvironment();
    HelperEndpoint helper = HelperEndpoint::installed();
    if (const char* other = std::getenv("DUSTWICK_HELPER_SOCKET"); other && other[0] == '/')
        helper = HelperEndpoint::at(other, services.locations.systemRoot);
    services.helper = std::make_unique<HelperClient>(
        std::make_unique<SystemdServiceManager>(QDBusConnection::systemBus()), std::move(helper),
        &DustwickApp::tellApprovalNeeded);
    services.urlOpener = std::make_unique<DesktopUrlOpener>();
    services.activation = std::make_unique<ApplicationActivation>();

    // The update feed is a setting of the build; without one nothing is
    // checked. The time of the last check is kept with the desktop's other
    // settings (XDG_CONFIG_HOME).
    Updater::Setup updates;
    updates.feed = QUrl(QStringLiteral(DUSTWICK_UPDATE_FEED_URL));
    updates.current = Version::parse(QStringLiteral(DUSTWICK_VERSION)).value_or(Version());
    updates.settingsFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/dev.fenmoor.dustwick/updates.ini");

    DustwickApp app(std::move(services), std::make_unique<DesktopWorkspace>(),
                    QUrl(QStringLiteral(DUSTWICK_WEBSITE_URL)), std::move(updates));
    // A removal or put back that ends while the person is elsewhere is told
    // by the desktop.
    RemovalNotifications notifications(app.state(),
                                       DesktopNotifications(QDBusConnection::sessionBus()),
                                       [] { return QApplication::activeWindow() != nullptr; });
    app.openWindow();
    return QApplication::exec();
}
