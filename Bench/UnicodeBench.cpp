// SPDX-License-Identifier: MIT
// The Unicode and collation calls made once or more per file name of a scan.
#include "Platform/LocalizedCollator.h"
#include "Platform/Unicode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace dustwick;

// Plain ASCII names to set against unicodeNames(). The vector lives in a function-local static, so
// it is built on the first call and its construction stays out of every timed loop.
const std::vector<std::string>& asciiNames() {
    static const std::vector<std::string> names{"com.example.Sample.plist", "Application Support",
                                                "Sample Helper (GPU).app",  "CrashReporter",
                                                "sample-cache-2024.db",     "Preferences"};
    return names;
}

// Accented, decomposed, CJK and emoji names: each takes the ICU path.
const std::vector<std::string>& unicodeNames() {
    // The second name is the first one spelled with combining accents, so nfc has real composing
    // to do on it. The others add Greek capitals, a dotted capital I, an emoji with a skin-tone
    // modifier and CJK text, which lowercasing and grapheme counting must handle.
    static const std::vector<std::string> names{
        "Café Crème.app", "Cafe\u0301 Cre\u0300me.app", "日本語エディタ",
        "ΟΔΟΣ Navigator", "Notes \U0001F44D\U0001F3FD", "Straße İnfo"};
    return names;
}

// Runs `function` once over every name in each iteration. DoNotOptimize keeps each result from
// being discarded. The items count is names per iteration, so the rate is reported per name: 6
// names over 1,000 iterations give 6,000 items.
template <typename Function>
void runOver(benchmark::State& state, const std::vector<std::string>& names, Function function) {
    for (auto _ : state) {
        for (const auto& name : names)
            benchmark::DoNotOptimize(function(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

void lowercasedAscii(benchmark::State& state) {
    runOver(state, asciiNames(), [](const std::string& n) { return Unicode::lowercased(n); });
}
void lowercasedUnicode(benchmark::State& state) {
    runOver(state, unicodeNames(), [](const std::string& n) { return Unicode::lowercased(n); });
}
void nfcAscii(benchmark::State& state) {
    runOver(state, asciiNames(), [](const std::string& n) { return Unicode::nfc(n); });
}
void nfcUnicode(benchmark::State& state) {
    runOver(state, unicodeNames(), [](const std::string& n) { return Unicode::nfc(n); });
}
void graphemeCountAscii(benchmark::State& state) {
    runOver(state, asciiNames(), [](const std::string& n) { return Unicode::graphemeCount(n); });
}
void graphemeCountUnicode(benchmark::State& state) {
    runOver(state, unicodeNames(), [](const std::string& n) { return Unicode::graphemeCount(n); });
}
// Builds the collator once, outside the loop, so only compare() is timed. collatorOpen times
// construction on its own.
void collatorCompare(benchmark::State& state) {
    const LocalizedCollator collator("en_US");
    const auto& names = unicodeNames();
    for (auto _ : state) {
        // Compares each name with the next one. Six names give five comparisons per iteration,
        // which is why the items count below uses names.size() - 1.
        for (std::size_t i = 0; i + 1 < names.size(); ++i)
            benchmark::DoNotOptimize(collator.compare(names[i], names[i + 1]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size() - 1));
}
void collatorOpen(benchmark::State& state) {
    // Each iteration builds a temporary collator and destroys it, so the time covers both opening
    // it and tearing it down.
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalizedCollator("en_US"));
}

BENCHMARK(lowercasedAscii);
BENCHMARK(lowercasedUnicode);
BENCHMARK(nfcAscii);
BENCHMARK(nfcUnicode);
BENCHMARK(graphemeCountAscii);
BENCHMARK(graphemeCountUnicode);
BENCHMARK(collatorCompare);
BENCHMARK(collatorOpen);

} // namespace

// Supplies main(), which parses the benchmark library's flags and runs every benchmark registered
// above.
BENCHMARK_MAIN();
