// SPDX-License-Identifier: MIT
// The orphans screen with 5,000 entries, offscreen: loading the list into it
// (the model's rows, the paths folded for the filter, the list laid out and
// drawn), and filtering it as the person types a folder's name and deletes
// it again, each keystroke through the filter field up to the rows drawn.
// Compared with building a plain list model of the same path strings and
// showing it in a plain list view.
#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/Desktop/Workspace.h"
#include "App/State/AppState.h"
#include "App/Views/FilterField.h"
#include "App/Views/OrphanListModel.h"
#include "App/Views/OrphansView.h"
#include "ControlledPools.h"
#include "FakeServiceManager.h"
#include "MedianReporter.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QStringListModel>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace dustwick;
namespace fs = std::filesystem;

constexpr int orphanCount = 5000;
// The entries of the checklist a tick is measured on.
constexpr int tickedListSize = 2000;
// "Caches" typed and deleted again, one keystroke at a time.
constexpr std::string_view typed = "Caches";

// Icons as the theme gives them: no file is read, so that the benchmark
// measures the list, not the disk.
class ThemeWorkspace final : public Workspace {
public:
    QIcon icon(const fs::path&) override { return m_icon; }
    void reveal(const fs::path&) override {}
    bool openUrl(const QUrl&) override { return false; }
    void copyText(const QString&) override {}

private:
    QIcon m_icon = QIcon::fromTheme(QStringLiteral("folder"));
};

// Entries as the orphan scan finds them on a crowded Mac: identifiers of
// many vendors in the Library's folders, a third of them loose.
std::vector<SelectableItem> orphans(const fs::path& home) {
    const std::array<const char*, 6> folders = {
        "Library/Caches",       "Library/Application Support",     "Library/Preferences",
        "Library/HTTPStorages", "Library/Saved Application State", "Library/WebKit"};
    std::vector<SelectableItem> items;
    for (int index = 0; index < orphanCount; ++index) {
        LeftoverItem item;
        item.url =
            home / folders[static_cast<std::size_t>(index) % folders.size()] /
            ("com.vendor" + std::to_string(index / 7) + ".Product" + std::to_string(index % 7));
        item.confidence = index % 3 == 0 ? Confidence::low : Confidence::medium;
        item.sizeBytes = 1'000'000 + (orphanCount - index) * 4096;
        items.push_back({std::move(item), false});
    }
    return items;
}

struct OrphansBenchScreen {
    test::TemporaryFolder folder;
    ThemeWorkspace workspace;
    std::unique_ptr<AppState> state;
    std::unique_ptr<OrphansView> view;
    std::vector<SelectableItem> list;
    QStringList paths;

    OrphansBenchScreen() {
        AppStateServices services;
        services.helper = std::make_unique<HelperClient>(
            std::make_unique<test::FakeServiceManager>(), folder.path() / "helper.socket", [] {});
        services.locations.home = folder.path() / "home";
        services.locations.systemRoot = folder.path() / "root";
        services.pools = std::make_unique<test::ControlledPools>();
        state = std::make_unique<AppState>(std::move(services));
        view = std::make_unique<OrphansView>(*state, workspace);
        view->resize(640, 600);
        view->show();
        list = orphans(folder.path() / "home");
        for (const SelectableItem& orphan : list)
            paths << QString::fromStdString(orphan.item.url.string());
    }

    // The state's list set as its load sets it (through the property
    // system, which copies the value once), and shown.
    void load(const QVariant& orphans) {
        state->setProperty("orphans", orphans);
        QCoreApplication::processEvents();
    }
};

void loadIntoScreen(benchmark::State& state, OrphansBenchScreen& screen) {
    const QVariant none = QVariant::fromValue(std::optional<std::vector<SelectableItem>>());
    const QVariant loaded = QVariant::fromValue(std::optional(screen.list));
    for (auto _ : state) {
        screen.load(none);
        screen.load(loaded);
    }
}

void keystroke(benchmark::State& state, OrphansBenchScreen& screen) {
    screen.load(QVariant::fromValue(std::optional(screen.list)));
    QLineEdit* edit = screen.view->findChild<FilterField*>()->lineEdit();
    std::size_t step = 0;
    for (auto _ : state) {
        // Typed in, then deleted letter by letter.
        if (step < typed.size())
            edit->insert(QString(QChar::fromLatin1(typed[step])));
        else
            edit->backspace();
        QCoreApplication::processEvents();
        step = (step + 1) % (2 * typed.size());
    }
    // The next run starts without a filter.
    edit->selectAll();
    edit->backspace();
    QCoreApplication::processEvents();
}

void plainListModel(benchmark::State& state, OrphansBenchScreen& screen) {
    QListView view;
    view.setUniformItemSizes(true);
    view.resize(640, 600);
    view.show();
    for (auto _ : state) {
        auto model = std::make_unique<QStringListModel>(screen.paths);
        view.setModel(model.get());
        QCoreApplication::processEvents();
        view.setModel(nullptr);
    }
}

// One tick on a checklist of `tickedListSize` entries, through the screen's
// model as a click gives it, and the row redrawn.
void tickRow(benchmark::State& state, OrphansBenchScreen& screen) {
    std::vector<SelectableItem> shorter(screen.list.begin(), screen.list.begin() + tickedListSize);
    screen.load(QVariant::fromValue(std::optional(shorter)));
    OrphanListModel& model = screen.view->model();
    const QModelIndex row = model.index(1, 0); // the first entry, below its section
    bool ticked = false;
    for (auto _ : state) {
        ticked = !ticked;
        model.setData(row, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        QCoreApplication::processEvents();
    }
}

// The baseline: the same tick on a plain model of as many checkable rows.
void plainTick(benchmark::State& state, OrphansBenchScreen& screen) {
    QStandardItemModel model;
    for (int index = 0; index < tickedListSize; ++index) {
        auto* item = new QStandardItem(screen.paths[index]);
        item->setCheckable(true);
        model.appendRow(item);
    }
    QListView view;
    view.setUniformItemSizes(true);
    view.resize(640, 600);
    view.setModel(&model);
    view.show();
    const QModelIndex row = model.index(0, 0);
    bool ticked = false;
    for (auto _ : state) {
        ticked = !ticked;
        model.setData(row, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        QCoreApplication::processEvents();
    }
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
    std::printf("%d orphans; \"%s\" typed and deleted, one keystroke at a time\n", orphanCount,
                std::string(typed).c_str());
    OrphansBenchScreen screen;
    for (const auto& [name, run] :
         {std::pair{"loadIntoScreen", &loadIntoScreen}, std::pair{"keystroke", &keystroke},
          std::pair{"plainListModel", &plainListModel}, std::pair{"tickRow", &tickRow},
          std::pair{"plainTick", &plainTick}}) {
        benchmark::RegisterBenchmark(name, run, std::ref(screen))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(15);
    }

    dustwick::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto load = reporter.seconds("loadIntoScreen");
    const auto perKeystroke = reporter.seconds("keystroke");
    const auto plain = reporter.seconds("plainListModel");
    if (load && perKeystroke && plain)
        std::printf("\nmedian time: loading %.2f ms, a keystroke %.2f ms, a plain list model of "
                    "the same strings %.2f ms; ratios %.2f (loading) and %.2f (keystroke)\n",
                    *load * 1e3, *perKeystroke * 1e3, *plain * 1e3, *load / *plain,
                    *perKeystroke / *plain);
    const auto tick = reporter.seconds("tickRow");
    const auto plainTickTime = reporter.seconds("plainTick");
    if (tick && plainTickTime)
        std::printf("median time: a tick on a checklist of %d entries %.3f ms, on a plain model "
                    "%.3f ms; ratio %.2f (tick)\n",
                    tickedListSize, *tick * 1e3, *plainTickTime * 1e3, *tick / *plainTickTime);
    return 0;
}
