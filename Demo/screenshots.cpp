// SPDX-License-Identifier: MIT
// dustwick-screenshots FOLDER: the main window over the demo Mac, each shot
// of the table below once light and once dark, saved as
// FOLDER/NAME-light.png and FOLDER/NAME-dark.png once every application's
// size is known, after one shot of the sidebar while it fills
// (FOLDER/filling-light.png). Meant for an X server of its own (`./dev
// screenshots` and `./dev demo` run it under Xvfb); the demo's running
// application is a process started in its bundle, and nothing of the machine
// is read but the demo Mac and its processes. The helper daemon counts as enabled; for the startup
// items its test variant serves the demo's dump, which the window, running as root, reads as the
// unprivileged user (as the daemon serves no root client).
#include "App/Desktop/DesktopWorkspace.h"
#include "App/Desktop/QtPath.h"
#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/Shell/DustwickApp.h"
#include "App/Shell/MainWindow.h"
#include "App/State/AppState.h"
#include "App/State/SidebarScreens.h"
#include "App/Views/ChecklistRoles.h"
#include "App/Views/ChecklistView.h"
#include "App/Views/RecentlyRemovedDialog.h"
#include "App/Views/TrashConfirmation.h"
#include "FakeServiceManager.h"
#include "Support/DemoMac.h"
#include "Support/FileContents.h"
#include "Support/StartupItemDaemon.h"
#include "Support/Unprivileged.h"
#include "Support/UnprivilegedClient.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <iostream>
#include <optional>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using namespace dustwick;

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

// What the shots are taken of: the application's one window over the demo.
struct Scene {
    DustwickApp& app;
    MainWindow& window;
    // Where the state's helper client looks for the daemon, and the
    // startup-item database the daemon serves.
    fs::path daemonSocket;
    std::string startupItems;

    AppState& state() const { return app.state(); }

    // Selects an application or a screen (or nothing) and waits until its
    // scan or load has ended; false when that takes too long.
    bool select(const std::optional<std::string>& selection) const {
        state().setSelectedBundleID(selection);
        return QTest::qWaitFor([this] { return !state().isScanning(); }, 60'000);
    }

    // The widget called `name` on the screen shown; null when none shows.
    template <class Widget>
    Widget* shown(const char* name) const {
        for (Widget* widget : window.findChildren<Widget*>(QLatin1String(name))) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Clicks the button called `name` on the screen shown; false when there
    // is none or it is disabled.
    bool click(const char* name) const {
        auto* button = shown<QAbstractButton>(name);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

    // Closes a confirmation that an earlier shot left open.
    void closeDialogs() const {
        for (auto* dialog : window.findChildren<TrashConfirmation*>())
            dialog->reject();
        for (auto* dialog : window.findChildren<RecentlyRemovedDialog*>())
            dialog->reject();
        QTest::qWait(50);
    }
};

// What a shot holds: the window alone, or the window with the dialog or the
// tooltip that shows over it (each a window of its own).
enum class Capture { window, withDialog, withToolTip };

struct Shot {
    std::string_view name;
    Capture capture;
    // Brings the window to what the shot shows; false when it cannot.
    bool (*show)(const Scene&);
};

// The demo's running application, with a Homebrew cask, a loaded launch
// agent and leftovers of every confidence: the detail with its warnings.
constexpr std::string_view loomspace = "io.loomspace.desktop";
// An application that may go: the detail's confirmation.
constexpr std::string_view quillmark = "io.quillmark.Quillmark";

bool showDetail(const Scene& scene, std::string_view bundleID, const char* order) {
    scene.closeDialogs();
    return scene.select(std::string(bundleID)) && scene.state().scan() && scene.click(order);
}

// The detail of the application with leftovers the extended rules added,
// the pointer resting on the name of the first of them: its tooltip gives
// the reason its rule tied it to the application.
bool showReason(const Scene& scene) {
    if (!showDetail(scene, test::DemoMac::extendedBundleID, "confidenceSegment"))
        return false;
    auto* checklist = scene.shown<ChecklistView>("checklist");
    if (!checklist)
        return false;
    const QAbstractItemModel* model = checklist->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(ChecklistRoles::reasonRole).toString().isEmpty())
            continue;
        checklist->scrollTo(index);
        // The detail's layout settles before the pointer rests.
        QTest::qWait(300);
        const QPoint at = checklist->rowLayout(index).name.center().toPoint();
        QHelpEvent help(QEvent::ToolTip, at, checklist->viewport()->mapToGlobal(at));
        QApplication::sendEvent(checklist->viewport(), &help);
        return QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000);
    }
    return false;
}

// The orphans, the two largest ticked.
bool showOrphans(const Scene& scene) {
    scene.closeDialogs();
    if (!scene.select(std::string(SidebarScreens::orphans)) || !scene.state().orphans() ||
        scene.state().orphans()->size() < 2)
        return false;
    for (std::size_t entry = 0; entry < 2; ++entry)
        scene.state().setOrphanSelected((*scene.state().orphans())[entry].id(), true);
    return true;
}

// The developer caches, the largest ticked.
bool showCaches(const Scene& scene) {
    scene.closeDialogs();
    if (!scene.select(std::string(SidebarScreens::devCaches)) || !scene.state().devCaches() ||
        scene.state().devCaches()->empty())
        return false;
    scene.state().setCacheSelected(scene.state().devCaches()->front().id(), true);
    return true;
}

// The stale startup items, as the daemon reads them. The daemon ends soon
// after it has answered, so each shot starts its own.
bool showStartupItems(const Scene& scene) {
    scene.closeDialogs();
    const test::StartupItemDaemon daemon(DUSTWICK_TEST_HELPER, scene.daemonSocket,
                                         scene.startupItems);
    if (!daemon.isListening())
        return false;
    const test::UnprivilegedClient client;
    return scene.select(std::string(SidebarScreens::startup)) &&
           scene.state().staleBackgroundItems() && !scene.state().staleBackgroundItems()->empty();
}

// Quillmark removed as its confirmation would, its note offering to put it
// back.
bool showRemoved(const Scene& scene) {
    scene.closeDialogs();
    if (!scene.select(std::string(quillmark)) || !scene.state().scan())
        return false;
    scene.state().removeSelected();
    return QTest::qWaitFor(
               [&] { return !scene.state().isRemoving() && scene.state().putBack().lastRecord(); },
               60'000) &&
           scene.shown<QAbstractButton>("putBackButton");
}

// "Recently Removed…" open on its list of removals. What the pass before
// read and put back is no answer to this one.
bool openRecentlyRemoved(const Scene& scene) {
    scene.closeDialogs();
    auto* open = scene.window.findChild<QAction*>(QStringLiteral("recentlyRemovedAction"));
    if (!open)
        return false;
    PutBackState& putBack = scene.state().putBack();
    putBack.setRecords(std::nullopt);
    putBack.setOutcome(std::nullopt);
    open->trigger();
    return QTest::qWaitFor([&] { return putBack.records().has_value(); }, 60'000) &&
           QApplication::activeModalWidget() != nullptr;
}

// The removal just made put back from "Recently Removed…", each item's result
// under the list; Quillmark is listed again for the next pass.
bool showPutBack(const Scene& scene) {
    const PutBackState& putBack = scene.state().putBack();
    return openRecentlyRemoved(scene) &&
           QTest::qWaitFor([&] { return scene.click("putBackRecordButton"); }, 60'000) &&
           QTest::qWaitFor([&] { return putBack.outcome() && !putBack.isPuttingBack(); }, 60'000) &&
           QApplication::activeModalWidget() != nullptr;
}

// Each shot once light, once dark, in this order. A screen's shots set up
// everything they show, whatever the shot before left.
const Shot shots[] = {
    {"window", Capture::window,
     [](const Scene& scene) {
         scene.closeDialogs();
         return scene.select(std::nullopt);
     }},
    {"detail", Capture::window,
     [](const Scene& scene) { return showDetail(scene, loomspace, "confidenceSegment"); }},
    {"detail-size", Capture::window,
     [](const Scene& scene) { return showDetail(scene, loomspace, "sizeSegment"); }},
    {"detail-reason", Capture::withToolTip, &showReason},
    {"confirmation", Capture::withDialog,
     [](const Scene& scene) {
         return showDetail(scene, quillmark, "confidenceSegment") &&
                scene.click("moveToTrashButton") &&
                QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; });
     }},
    {"orphans", Capture::window, &showOrphans},
    {"caches", Capture::window, &showCaches},
    {"startup", Capture::window, &showStartupItems},
    {"removed", Capture::window, &showRemoved},
    {"recently-removed", Capture::withDialog, &openRecentlyRemoved},
    {"put-back", Capture::withDialog, &showPutBack},
};

// The tooltip shown now; null when none is.
QWidget* shownToolTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == QLatin1String("qtooltip_label"))
            return widget;
    }
    return nullptr;
}

QPixmap capture(const Scene& scene, Capture what) {
    QPixmap shot = scene.window.grab();
    if (what == Capture::withToolTip) {
        // Drawn where it stands over the window, as the screen shows it.
        if (QWidget* tip = shownToolTip()) {
            QPainter painter(&shot);
            painter.drawPixmap(tip->geometry().topLeft() - scene.window.geometry().topLeft(),
                               tip->grab());
        }
        return shot;
    }
    QWidget* dialog = QApplication::activeModalWidget();
    if (what == Capture::window || !dialog)
        return shot;
    // Xvfb has no window manager, so the dialog has no frame: it is drawn
    // where it stands over the window, set off by a shadow and a hairline as
    // a desktop would.
    const QRect frame(dialog->geometry().topLeft() - scene.window.geometry().topLeft(),
                      dialog->size());
    QPainter painter(&shot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int spread = 12; spread > 0; spread -= 2) {
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawRoundedRect(QRectF(frame).adjusted(-spread, -spread / 2.0, spread, spread),
                                spread, spread);
    }
    painter.drawPixmap(frame.topLeft(), dialog->grab());
    QColor hairline = dialog->palette().color(QPalette::Text);
    hairline.setAlphaF(0.25f);
    painter.setPen(hairline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5));
    return shot;
}

// Writes `shot` to `file` and prints its path; false, with the reason on
// standard error, when it cannot.
bool save(const QPixmap& shot, const fs::path& file) {
    if (!shot.save(QtPath::text(file))) {
        std::cerr << "dustwick-screenshots: cannot write " << file.string() << '\n';
        return false;
    }
    std::cout << file.string() << '\n';
    return true;
}

bool save(QWidget& window, const fs::path& file) {
    QTest::qWait(100);
    return save(window.grab(), file);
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
    // Runs until the shots are taken: the sidebar's dot and the detail's
    // warning come from the process list, as in the application.
    const auto running = test::DemoMac::startRunningApplication(mac);

    // The daemon's socket lies in the demo's folder, which the unprivileged
    // user must be able to pass through, as the files the dump names.
    test::makeReachable(mac.fixtureFolder());
    const fs::path socket = mac.fixtureFolder() / "helper.socket";
    AppStateServices services;
    services.locations = mac.locations();
    services.locations.launchctl = test::DemoMac::launchctlPath(mac);
    auto serviceManager = std::make_unique<test::FakeServiceManager>();
    serviceManager->reportedStatus = HelperStatus::enabled;
    services.helper = std::make_unique<HelperClient>(std::move(serviceManager), socket, [] {});
    DustwickApp app(std::move(services), std::make_unique<DesktopWorkspace>(),
                    QUrl(QStringLiteral("https://dustwick.fenmoor.dev/")));
    MainWindow* window = app.openWindow();
    window->move(0, 0);
    window->resize(980, 640);

    fs::create_directories(folder);
    // The sidebar as the user first sees it: listed at once, sized as the
    // measurements come in.
    if (!QTest::qWaitFor([&] { return !app.state().apps().empty(); }, 60'000) ||
        !save(*window, folder / "filling-light.png")) {
        std::cerr << "dustwick-screenshots: the applications were not listed\n";
        return 1;
    }
    if (!QTest::qWaitFor([&] { return sizesKnown(app.state()); }, 180'000)) {
        std::cerr << "dustwick-screenshots: the sizes took too long\n";
        return 1;
    }
    // The demo's user is whoever reads the database: its section is
    // relabelled for the user the window reads as.
    std::string startupItems = test::readFile(test::DemoMac::dumpPath(mac));
    const std::string demoUser = "Records for UID " + std::to_string(test::DemoMac::userID) + " ";
    startupItems.replace(startupItems.find(demoUser), demoUser.size(),
                         "Records for UID " + std::to_string(test::unprivilegedRunnerID()) + " ");
    const Scene scene{app, *window, socket, startupItems};
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        Theme::setAppearance(appearance);
        for (const Shot& shot : shots) {
            if (!shot.show(scene)) {
                std::cerr << "dustwick-screenshots: cannot show " << shot.name << '\n';
                return 1;
            }
            QTest::qWait(200);
            if (!save(capture(scene, shot.capture),
                      folder /
                          (std::string(shot.name) + "-" + std::string(name(appearance)) + ".png")))
                return 1;
        }
    }
    scene.closeDialogs();
    return 0;
}
