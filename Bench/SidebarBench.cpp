// SPDX-License-Identifier: MIT
// The sidebar of 2,000 applications sorted by size, as the person types a
// query and deletes it again: each keystroke filters and re-sorts the list
// (the state's filteredApps), updates the list model and lets the list view
// lay out and draw the rows it shows, offscreen. Compared with building the
// same model from scratch once and showing it. The bundle sizes are
// measured; the full footprints of the sweep are held back, so that nothing
// else runs meanwhile.
#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/Desktop/Workspace.h"
#include "App/State/AppState.h"
#include "App/Views/AppListModel.h"
#include "App/Views/AppRowDelegate.h"
#include "ControlledPools.h"
#include "FakeServiceManager.h"
#include "MedianReporter.h"
#include "Support/MacTree.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QListView>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace dustwick;

constexpr int applicationCount = 2000;

const std::array<const char*, 12> keystrokes = {"s",     "st",   "stu", "stud", "studi", "studio",
                                                "studi", "stud", "stu", "st",   "s",     ""};

// Icons as the theme gives them for an application: no bundle is read, so
// that the benchmark measures the list, not the disk.
class ThemeWorkspace final : public Workspace {
public:
    QIcon icon(const std::filesystem::path&) override { return m_icon; }
    void reveal(const std::filesystem::path&) override {}
    bool openUrl(const QUrl&) override { return false; }
    void copyText(const QString&) override {}

private:
    QIcon m_icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
};

struct Sidebar {
    test::MacTree mac;
    ThemeWorkspace workspace;
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppListModel> model;
    QListView view;

    Sidebar() {
        const std::array<const char*, 10> products = {"Studio", "Notes", "Mail",  "Sync", "Player",
                                                      "Reader", "Paint", "Tasks", "Code", "Maps"};
        for (int index = 0; index < applicationCount; ++index) {
            const std::string name = "Vendor" + std::to_string(index / 10) + " " +
                                     products[static_cast<std::size_t>(index % 10)];
            const std::string bundle = "/Applications/" + name + ".app";
            mac.app(bundle, {.bundleID = "com.vendor" + std::to_string(index), .name = name});
            mac.file(bundle + "/Contents/MacOS/main", (index % 97 + 1) * 4096);
        }
        auto pools = std::make_unique<test::ControlledPools>();
        pools->hold(WorkPools::Priority::background);
        AppStateServices services;
        services.helper =
            std::make_unique<HelperClient>(std::make_unique<test::FakeServiceManager>(),
                                           mac.fixtureFolder() / "helper.socket", [] {});
        services.locations = mac.locations();
        services.pools = std::move(pools);
        state = std::make_unique<AppState>(std::move(services));
        QCoro::waitFor(state->loadApps());
        state->selectSidebarSort(true);

        model = std::make_unique<AppListModel>(*state, workspace);
        view.setUniformItemSizes(true);
        view.setItemDelegate(new AppRowDelegate(&view));
        view.setModel(model.get());
        view.resize(300, 700);
        view.show();
        QCoreApplication::processEvents();
    }
};

void keystroke(benchmark::State& state, Sidebar& bar) {
    std::size_t next = 0;
    for (auto _ : state) {
        bar.state->setQuery(QString::fromLatin1(keystrokes[next]));
        QCoreApplication::processEvents();
        next = (next + 1) % keystrokes.size();
    }
    bar.state->setQuery(QString());
    QCoreApplication::processEvents();
}

void modelFromScratch(benchmark::State& state, Sidebar& bar) {
    for (auto _ : state) {
        auto model = std::make_unique<AppListModel>(*bar.state, bar.workspace);
        bar.view.setModel(model.get());
        QCoreApplication::processEvents();
        bar.model = std::move(model);
    }
    state.counters["rows"] = static_cast<double>(bar.model->rowCount());
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    Symbols::useIconTheme();
    Theme::install(application, Appearance::light);
    if (!dustwick::bench::initializeInterleaved(argc, argv))
        return 1;
    std::printf("%d applications sorted by size; %zu keystrokes typed and deleted in turn\n",
                applicationCount, keystrokes.size());
    Sidebar bar;
    for (const auto& [name, run] :
         {std::pair{"keystroke", &keystroke}, std::pair{"modelFromScratch", &modelFromScratch}}) {
        benchmark::RegisterBenchmark(name, run, std::ref(bar))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(15);
    }

    dustwick::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto perKeystroke = reporter.seconds("keystroke");
    const auto fromScratch = reporter.seconds("modelFromScratch");
    if (perKeystroke && fromScratch)
        std::printf("\nmedian time: a keystroke %.2f ms, the model from scratch %.2f ms, ratio "
                    "%.2f (target <= 1)\n",
                    *perKeystroke * 1e3, *fromScratch * 1e3, *perKeystroke / *fromScratch);
    return 0;
}
