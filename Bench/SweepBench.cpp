// SPDX-License-Identifier: MIT
// The application's size sweep over a machine of 300 applications, most of
// them with leftovers across the twenty Library roots (on the order of
// 100,000 files in all): the time from loadApps() until the last full
// footprint is published, on the application's own pools, against GNU
// `du -s` over the same Applications and Library folders, warm cache, in
// the same run. Both answers are printed with the ratio of the times. They
// measure different things: the sweep counts each application's bundle (once,
// alone, quickly; the full footprint takes that measurement over while the
// bundle is unchanged) and the leftovers it finds, and weighs the Library
// roots' entries for every application; du counts everything once, folders'
// own blocks included.
//
// The same sweep is also run step by step on the benchmark's thread, once
// with the leftover scan alone and once with the extended matching: the
// inventory, every bundle measured, then every full footprint, one after
// another, listing through one cache for the whole sweep; the extended one
// gathers what is installed once, before its footprints, as part of its
// time. Each is compared with du, and the extended one with the other.
#include "App/State/AppState.h"
#include "App/State/StateWork.h"
#include "MedianReporter.h"
#include "Platform/ProcessRunner.h"
#include "Scan/Installation.h"
#include "Scan/ListingCache.h"
#include "Support/MacTree.h"
#include "Support/SeededMac.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace dustwick;

const fs::path du = "/usr/bin/du";

struct Machine {
    test::MacTree mac;
    test::SeededMac::Written written = test::SeededMac::write(mac);
};

const Machine& machine() {
    static const Machine built;
    return built;
}

// A service manager that has no daemon to tell about: the sweep never asks.
class NoServiceManager : public ServiceManager {
public:
    QCoro::Task<HelperStatus> status() override { co_return HelperStatus::notFound; }
    QCoro::Task<std::optional<QString>> registerDaemon() override { co_return std::nullopt; }
};

Locations machineLocations() {
    Locations locations = machine().mac.locations();
    // The machine holds no launch agents; nothing asks the real launchctl.
    locations.launchctl = machine().mac.real("/no-launchctl");
    return locations;
}

std::unique_ptr<AppState> makeState() {
    AppStateServices services;
    services.helper =
        std::make_unique<HelperClient>(std::make_unique<NoServiceManager>(),
                                       machine().mac.fixtureFolder() / "helper.socket", [] {});
    services.locations = machineLocations();
    return std::make_unique<AppState>(std::move(services));
}

bool everyFootprintIsFull(const AppState& state) {
    for (const InstalledApp& app : state.apps()) {
        const auto footprint = state.footprints()[app.bundleID];
        if (!footprint || footprint->isBundleOnly())
            return false;
    }
    return !state.apps().empty();
}

struct SweepOutcome {
    double seconds = 0;
    std::size_t apps = 0;
    std::int64_t bytes = 0; // the footprints' totals
    std::size_t added = 0;  // items the extended matching added
};

// loadApps() on a new state, until the last full footprint is published.
SweepOutcome sweep() {
    const std::unique_ptr<AppState> state = makeState();
    QEventLoop loop;
    QObject::connect(state.get(), &AppState::footprintsChanged, &loop, [&] {
        if (everyFootprintIsFull(*state))
            loop.quit();
    });
    const auto start = std::chrono::steady_clock::now();
    state->loadApps();
    loop.exec();
    SweepOutcome outcome;
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.apps = state->apps().size();
    for (const InstalledApp& app : state->apps())
        outcome.bytes += state->footprints()[app.bundleID]->totalSize();
    return outcome;
}

// The sweep's steps on this thread: the inventory, the bundles alone, then
// each full footprint, with the leftover scan alone or with the extended
// matching.
enum class Matching { specified, extended };

SweepOutcome sweepHere(Matching matching) {
    const auto start = std::chrono::steady_clock::now();
    const Locations locations = machineLocations();
    const std::vector<InstalledApp> apps = StateWork::installedApps(locations);
    const auto bundles = StateWork::bundleSizes(apps, {});
    const auto bundleOf = [&](const InstalledApp& app) { return &bundles.at(app.bundleID); };
    const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(locations);
    ListingCache listings;
    SweepOutcome outcome;
    const auto add = [&](const AppFootprint& footprint) {
        outcome.bytes += footprint.totalSize();
        for (const LeftoverItem& item : footprint.items())
            outcome.added += item.rule ? 1 : 0;
    };
    if (matching == Matching::extended) {
        const Installation installation = Installation::gather(locations, apps);
        for (const InstalledApp& app : apps)
            add(AppFootprint::scan(app, installation, scanner, {.listings = &listings},
                                   bundleOf(app))
                    .value());
    } else {
        std::vector<AppIdentity> installed;
        for (const InstalledApp& app : apps)
            installed.push_back(app.identity());
        for (const InstalledApp& app : apps)
            add(AppFootprint::scan(app, installed, scanner, {.listings = &listings}, bundleOf(app))
                    .value());
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.apps = apps.size();
    return outcome;
}

// `du -s` of the machine's top folders together, in bytes; nothing when it
// cannot run.
std::optional<std::int64_t> runDu() {
    std::vector<std::string> arguments = {"-s", "-c", "-B1"};
    for (const fs::path& folder : machine().written.topFolders)
        arguments.push_back(folder.string());
    const auto result = ProcessRunner::run(du, arguments, ProcessRunner::Output::capture);
    if (!result || !result->succeeded())
        return std::nullopt;
    // The last line is the total: "<bytes>\ttotal".
    const std::string& text = result->output;
    const auto lastLine = text.rfind('\n', text.size() - 2);
    return std::stoll(text.substr(lastLine == std::string::npos ? 0 : lastLine + 1));
}

void sizeSweep(benchmark::State& state) {
    SweepOutcome outcome;
    for (auto _ : state) {
        outcome = sweep();
        state.SetIterationTime(outcome.seconds);
    }
    state.counters["apps"] = static_cast<double>(outcome.apps);
    state.counters["bytes"] = static_cast<double>(outcome.bytes);
}

void sweepOnThisThread(benchmark::State& state, Matching matching) {
    SweepOutcome outcome;
    for (auto _ : state) {
        outcome = sweepHere(matching);
        state.SetIterationTime(outcome.seconds);
    }
    state.counters["apps"] = static_cast<double>(outcome.apps);
    state.counters["bytes"] = static_cast<double>(outcome.bytes);
    state.counters["added"] = static_cast<double>(outcome.added);
}

void duSummary(benchmark::State& state) {
    if (!fs::exists(du)) {
        state.SkipWithError("GNU du is not installed at /usr/bin/du");
        return;
    }
    std::optional<std::int64_t> size;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = runDu());
    state.counters["bytes"] = static_cast<double>(size.value_or(-1));
}

BENCHMARK(sizeSweep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK_CAPTURE(sweepOnThisThread, specified, Matching::specified)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK_CAPTURE(sweepOnThisThread, extended, Matching::extended)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(duSummary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (!dustwick::bench::initializeInterleaved(argc, argv))
        return 1;

    std::printf("writing a machine of 300 applications...\n");
    const Machine& built = machine();
    // Warm the cache for both, then measure them in the same run.
    const SweepOutcome warm = sweep();
    const SweepOutcome extendedWarm = sweepHere(Matching::extended);
    const auto duBytes = runDu();

    dustwick::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%lld files, folders and links under %s\n",
                static_cast<long long>(built.written.items), built.mac.fixtureFolder().c_str());
    std::printf("sweep: %zu applications, footprints totalling %lld bytes\n", warm.apps,
                static_cast<long long>(warm.bytes));
    std::printf("du -s -c -B1 of the Applications and Library folders: %lld bytes\n",
                static_cast<long long>(duBytes.value_or(-1)));
    const auto sweepTime = reporter.seconds("sizeSweep");
    const auto duTime = reporter.seconds("duSummary");
    if (sweepTime && duTime)
        std::printf("median time: sweep %.1f ms, du -s %.1f ms, ratio %.2f (target <= 1.0, goal "
                    "0.8)\n",
                    *sweepTime * 1e3, *duTime * 1e3, *sweepTime / *duTime);

    std::printf("\nsweep on this thread with the extended matching: footprints totalling %lld "
                "bytes, %zu items added\n",
                static_cast<long long>(extendedWarm.bytes), extendedWarm.added);
    const auto specifiedTime = reporter.seconds("sweepOnThisThread/specified");
    const auto extendedTime = reporter.seconds("sweepOnThisThread/extended");
    if (specifiedTime && duTime)
        std::printf("median time on this thread: specified sweep %.1f ms, du -s %.1f ms, "
                    "ratio %.2f (goal <= 2.0)\n",
                    *specifiedTime * 1e3, *duTime * 1e3, *specifiedTime / *duTime);
    if (extendedTime && duTime)
        std::printf("median time on this thread: extended sweep %.1f ms, du -s %.1f ms, "
                    "ratio %.2f (goal <= 2.0)\n",
                    *extendedTime * 1e3, *duTime * 1e3, *extendedTime / *duTime);
    const auto specifiedCPU = reporter.cpuSeconds("sweepOnThisThread/specified");
    const auto extendedCPU = reporter.cpuSeconds("sweepOnThisThread/extended");
    if (extendedTime && specifiedTime && extendedCPU && specifiedCPU)
        std::printf("extended sweep over specified sweep: ratio %.2f; CPU time %.1f ms and "
                    "%.1f ms, ratio %.2f\n",
                    *extendedTime / *specifiedTime, *specifiedCPU * 1e3, *extendedCPU * 1e3,
                    *extendedCPU / *specifiedCPU);
    return 0;
}
