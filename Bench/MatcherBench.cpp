// SPDX-License-Identifier: MIT
// The matcher's cost per directory entry, with and without preparing the
// identity once: what the leftover scanner pays for each of the 20,000
// entries of its benchmark tree.
#include "Scan/Matcher.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace dustwick {
namespace {

// Entry names of the shapes a Library folder holds: identifiers with
// endings, helper and channel words, application names, vendor folders and
// a few non-ASCII names.
std::vector<std::string> entryNames() {
    static const char* const endings[] = {
        "",      ".plist",         ".savedState",  ".ShipIt",        ".helper.plist",
        ".beta", ".binarycookies", ".12345.plist", ".plist.lockfile"};
    static const char* const names[] = {"Acme Editor", "Google Chrome", "Slack",          "Notes",
                                        "Caches",      "Café Crème",    "日本語エディタ", "Zoom"};
    std::vector<std::string> entries;
    for (int i = 0; i < 2000; ++i) {
        const std::string identifier =
            "com.vendor" + std::to_string(i % 97) + ".product" + std::to_string(i);
        for (const char* ending : endings)
            entries.push_back(identifier + ending);
        entries.push_back(names[i % std::size(names)]);
    }
    return entries;
}

const AppIdentity target{"com.vendor7.product1001", "Acme Editor", {"Acme Editor Beta"}};

void BM_MatchPrepared(benchmark::State& state) {
    const auto names = entryNames();
    const PreparedIdentity prepared(target);
    for (auto _ : state) {
        for (const std::string& name : names) {
            const PreparedName entry(name);
            benchmark::DoNotOptimize(Matcher::match(entry, prepared));
            benchmark::DoNotOptimize(Matcher::matchGroupContainer(entry, prepared));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_MatchPrepared)->Unit(benchmark::kMillisecond);

void BM_MatchPlain(benchmark::State& state) {
    const auto names = entryNames();
    for (auto _ : state) {
        for (const std::string& name : names) {
            benchmark::DoNotOptimize(Matcher::match(name, target));
            benchmark::DoNotOptimize(Matcher::matchGroupContainer(name, target));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_MatchPlain)->Unit(benchmark::kMillisecond);

void BM_BundleIDStem(benchmark::State& state) {
    const auto names = entryNames();
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(Matcher::bundleIDStem(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_BundleIDStem)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dustwick

BENCHMARK_MAIN();
