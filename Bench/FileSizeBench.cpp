// SPDX-License-Identifier: MIT
// FileSize::allocatedSize against GNU `du -s` over the same tree of more than
// 200,000 files and folders, warm cache, in the same run: allowed every core,
// as the command line runs it, and on the caller's thread alone, as a pool
// task of the application does by default. Both answers are printed with
// what separates them: du counts the folders' own blocks and each
// hard-linked file once; allocatedSize counts no folder and every name of a
// file.
#include "MedianReporter.h"
#include "Platform/FileManager.h"
#include "Platform/ProcessRunner.h"
#include "Scan/FileSize.h"
#include "Support/MacTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace dustwick;

constexpr std::int64_t wantedItems = 210'000;
const fs::path du = "/usr/bin/du";

struct Tree {
    std::unique_ptr<test::MacTree> mac;
    fs::path root;
    std::int64_t items = 0;
    std::int64_t hardLinkDuplicates = 0; // bytes of every second name of a file
};

// A tree of nested folders the shape of applications and caches: each folder
// holds 5 to 30 files and, above the fifth level, 2 to 8 folders. Most files
// are empty, some occupy one or four blocks; a few are symbolic links and a
// few are second names (hard links) of a file.
Tree buildTree() {
    Tree tree;
    tree.mac = std::make_unique<test::MacTree>();
    tree.root = tree.mac->real("/Volumes/Bench");
    std::mt19937 random(20240611);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<std::pair<fs::path, int>> folders{{tree.root, 0}};
    tree.mac->folder(tree.root);
    fs::path lastFile;
    std::int64_t lastFileSize = 0;
    for (std::size_t next = 0; tree.items < wantedItems; ++next) {
        if (next == folders.size()) // start another top-level folder
            folders.push_back({tree.root / ("Top " + std::to_string(next)), 0});
        const auto [folder, depth] = folders[next];
        if (folder != tree.root && !fs::exists(folder)) {
            tree.mac->folder(folder);
            ++tree.items;
        }
        const int files = between(5, 30);
        for (int i = 0; i < files && tree.items < wantedItems; ++i, ++tree.items) {
            const fs::path path = folder / ("file-" + std::to_string(i) + ".dat");
            const int kind = between(0, 999);
            if (kind < 2 && !lastFile.empty()) {
                tree.mac->link(path, lastFile);
            } else if (kind < 3 && !lastFile.empty()) {
                if (link(lastFile.c_str(), path.c_str()) != 0)
                    throw std::runtime_error("cannot link " + path.string());
                tree.hardLinkDuplicates += lastFileSize;
            } else {
                lastFileSize = kind < 130 ? 4096 : kind < 150 ? 16384 : 0;
                lastFile = tree.mac->file(path, lastFileSize);
            }
        }
        if (depth < 5) {
            const int subfolders = between(2, 8);
            for (int j = 0; j < subfolders; ++j)
                folders.push_back({folder / ("Folder " + std::to_string(j)), depth + 1});
        }
    }
    return tree;
}

const Tree& tree() {
    static const Tree built = buildTree();
    return built;
}

// `du -s` in bytes, or nothing when it cannot run.
std::optional<std::int64_t> runDu(const fs::path& root) {
    const auto result =
        ProcessRunner::run(du, {"-s", "-B1", root.string()}, ProcessRunner::Output::capture);
    if (!result || !result->succeeded())
        return std::nullopt;
    return std::stoll(result->output);
}

const ScanOptions everyCore{.threads = std::thread::hardware_concurrency()};

void measure(benchmark::State& state, const ScanOptions& options) {
    std::optional<std::int64_t> size;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = FileSize::allocatedSize(tree().root, {}, options).value());
    state.counters["bytes"] = static_cast<double>(size.value_or(-1));
    state.counters["items"] = static_cast<double>(tree().items);
}

void allocatedSize(benchmark::State& state) {
    measure(state, everyCore);
}

void allocatedSizeOneThread(benchmark::State& state) {
    measure(state, {});
}

void duSummary(benchmark::State& state) {
    if (!fs::exists(du)) {
        state.SkipWithError("GNU du is not installed at /usr/bin/du");
        return;
    }
    std::optional<std::int64_t> size;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = runDu(tree().root));
    state.counters["bytes"] = static_cast<double>(size.value_or(-1));
}

BENCHMARK(allocatedSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(allocatedSizeOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(duSummary)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
    if (!dustwick::bench::initializeInterleaved(argc, argv))
        return 1;

    std::printf("building a tree of %lld items...\n", static_cast<long long>(wantedItems));
    const Tree& built = tree();
    // Warm the cache for both, then measure them in the same run.
    const auto ours = FileSize::allocatedSize(built.root, {}, everyCore).value();
    const auto theirs = runDu(built.root);

    dustwick::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::int64_t folderBlocks = FileManager::itemProperties(built.root)->totalAllocatedSize.value();
    (void)FileManager::walk(built.root, [&](const fs::path&, const ItemProperties& item) {
        if (item.isDirectory)
            folderBlocks += item.totalAllocatedSize.value_or(0);
    });
    std::printf("\n%lld files and folders under %s\n", static_cast<long long>(built.items),
                built.root.c_str());
    std::printf("allocatedSize: %lld bytes\n", static_cast<long long>(ours.value_or(-1)));
    std::printf("du -s -B1:     %lld bytes\n", static_cast<long long>(theirs.value_or(-1)));
    std::printf("  = allocatedSize %lld + folders' own blocks %lld - second names of hard-linked "
                "files %lld: %s\n",
                static_cast<long long>(ours.value_or(-1)), static_cast<long long>(folderBlocks),
                static_cast<long long>(built.hardLinkDuplicates),
                ours && theirs && *ours + folderBlocks - built.hardLinkDuplicates == *theirs
                    ? "yes"
                    : "NO");
    const auto ourTime = reporter.seconds("allocatedSize");
    const auto oneThreadTime = reporter.seconds("allocatedSizeOneThread");
    const auto duTime = reporter.seconds("duSummary");
    if (ourTime && duTime)
        std::printf(
            "median time: allocatedSize %.1f ms, du -s %.1f ms, ratio %.2f (target <= 0.5)\n",
            *ourTime * 1e3, *duTime * 1e3, *ourTime / *duTime);
    if (oneThreadTime && duTime)
        std::printf("median time on one thread: allocatedSize %.1f ms, ratio to du -s %.2f\n",
                    *oneThreadTime * 1e3, *oneThreadTime / *duTime);
    return 0;
}
