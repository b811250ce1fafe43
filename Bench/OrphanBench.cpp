// SPDX-License-Identifier: MIT
// The orphan scan on a large Library: 3,000 installed identities and 20,000
// entries, half of them keyed by bundle identifiers (claimed exactly,
// extending a claimant's identifier, of a claimant's vendor, of nobody's).
// Without sizes the scan should cost little more than listing the roots it
// reads: the ratio of their median times is printed, their repetitions
// interleaved in the same run.
#include "MedianReporter.h"
#include "Platform/FileManager.h"
#include "Scan/OrphanScanner.h"
#include "Support/MacTree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace dustwick {
namespace {

// With 3,000 identities over 300 vendors, each vendor has ten identities: identities 7, 307, and
// so on up to 2707 all fall under vendor 7.
constexpr int identityCount = 3000;
constexpr int vendorCount = 300;
constexpr int entryCount = 20000;

// The folders the entries go into: the scanned user roots, launch agents
// kept to a realistic few.
const std::vector<std::string>& entryFolders() {
    static const std::vector<std::string> folders{"~/Library/Application Support",
                                                  "~/Library/Caches",
                                                  "~/Library/Preferences",
                                                  "~/Library/Preferences/ByHost",
                                                  "~/Library/Containers",
                                                  "~/Library/Saved Application State",
                                                  "~/Library/HTTPStorages",
                                                  "~/Library/WebKit",
                                                  "~/Library/Logs",
                                                  "~/Library/Cookies"};
    return folders;
}

// The vendor is the index modulo vendorCount and is capitalized when the index is a multiple of 7,
// so 14 gives "com.Vendor14.product14" and 301 gives "com.vendor1.product301".
std::string identifier(int i) {
    // Some identifiers carry capitals, as bundles declare them.
    const std::string vendor = (i % 7 == 0 ? "Vendor" : "vendor") + std::to_string(i % vendorCount);
    return "com." + vendor + ".product" + std::to_string(i);
}

struct Fixture {
    test::MacTree mac;
    std::vector<AppIdentity> installed;
    OrphanScanner scanner;

    Fixture() {
        for (int i = 0; i < identityCount; ++i) {
            // Each identity pairs its identifier with a display name and one alternative name,
            // such as "Product 5" and "Product 5 Pro".
            installed.push_back({identifier(i),
                                 "Product " + std::to_string(i),
                                 {"Product " + std::to_string(i) + " Pro"}});
        }
        const auto& folders = entryFolders();
        // Entries cycle through the ten folders by index and through eight name shapes by i % 8.
        // Each run of eight consecutive entries shares one identity, so indices 0 to 19,999 reach
        // identities 0 to 2499 only, and the last 500 installed identities get no entry built from
        // their index.
        for (int i = 0; i < entryCount; ++i) {
            const std::string folder = folders[static_cast<std::size_t>(i) % folders.size()];
            const int identity = (i / 8) % identityCount;
            std::string name;
            switch (i % 8) {
            case 0: // claimed exactly
                name = identifier(identity) + ".plist";
                break;
            case 1: // extending a claimant's identifier
                name = identifier(identity) + ".helper.cache";
                break;
            case 2: // of a claimant's vendor
                // The vendor is always lowercase here, while identifier() capitalizes it for
                // multiples of 7. For i = 58 (identity 7), the claimant is "com.Vendor7.product7"
                // but this entry is "com.vendor7.retired58.plist".
                name = "com.vendor" + std::to_string(identity % vendorCount) + ".retired" +
                       std::to_string(i) + ".plist";
                break;
            case 3: // of nobody's
                name = "org.gone" + std::to_string(i) + ".app" + std::to_string(i);
                break;
            case 4:
                name = "Product " + std::to_string(identity);
                break;
            case 5:
                name = "Cache " + std::to_string(i) + ".db";
                break;
            case 6:
                name = "Notes" + std::to_string(i) + ".plist";
                break;
            default:
                name = "com.vendor" + std::to_string(i) + " backup";
                break;
            }
            mac.file(folder + "/" + name);
        }
        // A few launch agents: half of them still have their program.
        for (int i = 0; i < 60; ++i) {
            const std::string program = "/opt/agents/agent" + std::to_string(i);
            if (i % 2 == 0)
                mac.file(program, 4096);
            // Only even-numbered agents get a program file, so an odd one such as agent1 names a
            // program absent from the tree.
            mac.launchAgent("~/Library/LaunchAgents/org.gone" + std::to_string(i) + ".agent.plist",
                            {.label = "org.gone" + std::to_string(i) + ".agent",
                             .program = mac.real(program).string()});
        }
        // The scanner is made only after the tree is filled, from the tree's locations. listRoots
        // and both benchmarks use its roots.
        scanner = OrphanScanner::forCurrentUser(mac.locations());
    }

    // Counts the entries directly under each of the scanner's roots. A root that cannot be listed
    // adds nothing instead of ending the count.
    std::size_t listRoots() const {
        std::size_t listed = 0;
        for (const SearchRoot& root : scanner.roots) {
            if (const auto children = FileManager::contentsOfDirectory(root.url))
                listed += children->size();
        }
        return listed;
    }
};

// The fixture is built once, on first call, and is shared by main and both benchmarks. Because
// main calls it before running them, building the tree never falls inside a timed loop.
const Fixture& fixture() {
    static const Fixture shared;
    return shared;
}

void BM_ListRoots(benchmark::State& state) {
    const Fixture& f = fixture();
    std::size_t entries = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(entries = f.listRoots());
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ListRoots)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);

void BM_OrphanScanWithoutSizes(benchmark::State& state) {
    const Fixture& f = fixture();
    std::size_t orphans = 0;
    for (auto _ : state) {
        // Passing false is the sizeless scan this benchmark names. Handing the items' data to
        // DoNotOptimize keeps the result from being discarded.
        const auto items = f.scanner.scan(f.installed, false).value().items;
        orphans = items.size();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["orphans"] = static_cast<double>(orphans);
}
// Both benchmarks use real time and nine repetitions, so the reporter keeps the median of nine.
// With interleaving, their repetitions are mixed in the same run.
BENCHMARK(BM_OrphanScanWithoutSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);

} // namespace
} // namespace dustwick

int main(int argc, char** argv) {
    if (!dustwick::bench::initializeInterleaved(argc, argv))
        return 1;
    // The count printed here comes from one untimed listing of the roots.
    const auto& f = dustwick::fixture();
    std::printf("%zu installed identities, %zu entries in the scanned roots\n", f.installed.size(),
                f.listRoots());
    dustwick::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // These names must match the registered function names, because the reporter keys its medians
    // by them.
    const auto scanTime = reporter.seconds("BM_OrphanScanWithoutSizes");
    const auto listTime = reporter.seconds("BM_ListRoots");
    // A median is missing when its benchmark did not run or failed, for example when a filter
    // excludes it, and then no line is printed. The ratio is scan over listing: 12 ms over 10 ms
    // prints 1.20.
    if (scanTime && listTime)
        std::printf("\nmedian time: orphan scan %.2f ms, listing %.2f ms, ratio %.2f (target <= "
                    "1.5)\n",
                    *scanTime * 1e3, *listTime * 1e3, *scanTime / *listTime);
    return 0;
}
