// SPDX-License-Identifier: MIT
// dustwick-screenshots FOLDER: the main window over the demo Mac, once light
// and once dark, saved as FOLDER/window-light.png and FOLDER/window-dark.png
// when every application's size is known. Meant for an X server of its own
// (`./dev screenshots` runs it under Xvfb); the demo's applications get
// icons drawn here, one application is shown running, and nothing of the
// machine is read but the demo Mac.
#include "App/Desktop/DesktopWorkspace.h"
#include "App/Desktop/QtPath.h"
#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/Shell/DustwickApp.h"
#include "App/Shell/MainWindow.h"
#include "App/State/AppState.h"
#include "App/State/RunningApplicationsSource.h"
#include "App/State/SystemdServiceManager.h"
#include "Platform/Bundle.h"
#include "Support/DemoMac.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using namespace dustwick;

// The demo's one running application.
class DemoRunningApplications final : public RunningApplicationsSource {
public:
    std::unordered_set<std::string> bundleIdentifiers() override {
        return {"io.loomspace.desktop"};
    }
};

// An application icon: a rounded square in a gradient of a hue of its own,
// with the name's initial.
QImage iconArt(const std::string& name, const std::string& bundleID) {
    constexpr int side = 256;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int hue = static_cast<int>(qHash(QString::fromStdString(bundleID)) % 360);
    QLinearGradient gradient(0, 0, 0, side);
    gradient.setColorAt(0, QColor::fromHsl(hue, 170, 150));
    gradient.setColorAt(1, QColor::fromHsl((hue + 25) % 360, 190, 95));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(12, 12, side - 24, side - 24), 56, 56);
    painter.fillPath(shape, gradient);
    QFont font(Theme::fontFamily());
    font.setPixelSize(128);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 235));
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter,
                     QString::fromStdString(name).left(1).toUpper());
    return image;
}

// Gives every application bundle of the demo an icon file, named in its
// Info.plist as the original platform's bundles do.
void drawIcons(test::MacTree& mac) {
    for (const fs::path& folder :
         {mac.systemRoot() / "Applications", mac.systemRoot() / "Applications/Utilities",
          mac.home() / "Applications"}) {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
            if (entry.path().extension() != ".app")
                continue;
            const std::optional<Bundle> bundle = Bundle::open(entry.path());
            if (!bundle || !bundle->bundleIdentifier)
                continue;
            PropertyDictionary info = bundle->infoDictionary;
            info["CFBundleIconFile"] = PropertyValue{std::string("AppIcon")};
            mac.plist(Bundle::infoPlistURL(entry.path()), test::PlistValue(PropertyValue{info}));
            const fs::path resources = entry.path() / "Contents/Resources";
            fs::create_directories(resources);
            QImageWriter writer(QtPath::text(resources / "AppIcon.icns"), "icns");
            writer.write(iconArt(entry.path().stem().string(), *bundle->bundleIdentifier));
        }
    }
}

// Whether every listed application has its full size.
bool sizesKnown(const AppState& state) {
    if (state.apps().empty())
        return false;
    for (const InstalledApp& app : state.apps()) {
        const auto footprint = state.footprints()[app.bundleID];
        if (!footprint || footprint->isBundleOnly())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string_view(argv[1]).empty()) {
        std::cerr << "usage: dustwick-screenshots FOLDER\n";
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Dustwick"));
    QApplication::setWindowIcon(DustwickApp::icon());
    Symbols::useIconTheme();
    Theme::install(application, Appearance::light);

    test::MacTree mac;
    test::DemoMac::write(mac);
    drawIcons(mac);

    AppStateServices services;
    services.locations = mac.locations();
    services.locations.launchctl = test::DemoMac::launchctlPath(mac);
    // No service manager is asked: the bus leads nowhere.
    services.helper = std::make_unique<HelperClient>(
        std::make_unique<SystemdServiceManager>(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"))),
        mac.fixtureFolder() / "helper.socket", [] {});
    services.runningApplications = std::make_shared<DemoRunningApplications>();
    DustwickApp app(std::move(services), std::make_unique<DesktopWorkspace>(),
                    QUrl(QStringLiteral("https://dustwick.fenmoor.dev/")));
    MainWindow* window = app.openWindow();
    window->move(0, 0);
    window->resize(980, 640);

    if (!QTest::qWaitFor([&] { return sizesKnown(app.state()); }, 180'000)) {
        std::cerr << "dustwick-screenshots: the sizes took too long\n";
        return 1;
    }
    fs::create_directories(folder);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        Theme::setAppearance(appearance);
        QTest::qWait(200);
        const fs::path file = folder / ("window-" + std::string(name(appearance)) + ".png");
        if (!window->grab().save(QtPath::text(file))) {
            std::cerr << "dustwick-screenshots: cannot write " << file.string() << '\n';
            return 1;
        }
        std::cout << file.string() << '\n';
    }
    return 0;
}
