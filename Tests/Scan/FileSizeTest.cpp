// SPDX-License-Identifier: MIT
#include "Scan/FileSize.h"

#include "Support/MacTree.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <stop_token>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::MacTree;

// What a measurement answered and reported, as one line per report:
// "path code underlying-code" (paths relative to the fixture folder), then
// the answer.
struct Measurement {
    tl::expected<std::optional<std::int64_t>, Stopped> size;
    std::vector<std::string> reports;
    bool reportedOnTheCallersThread = true;

    std::string text() const {
        std::ostringstream out;
        for (const std::string& report : reports)
            out << report << "\n";
        if (!size)
            out << "stopped";
        else
            out << (*size ? std::to_string(**size) : "nothing");
        return out.str();
    }
};

Measurement measure(const MacTree& mac, const fs::path& url, const ScanOptions& options = {}) {
    Measurement measurement;
    const auto caller = std::this_thread::get_id();
    measurement.size = FileSize::allocatedSize(
        url,
        [&](const fs::path& path, const PlatformError& error) {
            measurement.reports.push_back(
                path.lexically_relative(mac.fixtureFolder()).string() + " " +
                std::to_string(error.code) + " " +
                (error.underlying ? std::to_string(error.underlying->code) : "-"));
            if (std::this_thread::get_id() != caller)
                measurement.reportedOnTheCallersThread = false;
        },
        options);
    return measurement;
}

// The threads of this process.
std::ptrdiff_t threadCount() {
    return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
}

// A tree of 40 folders of 8 folders of 20 files each (6,760 items below the
// root), large enough for a measurement to spread over several threads. The
// files whose number is a multiple of 7 have blocks; the rest are empty.
struct LargeTree {
    static constexpr std::int64_t items = 40 + 40 * 8 + 40 * 8 * 20;
    fs::path root;
    std::int64_t size = 0;

    explicit LargeTree(MacTree& mac) : root(mac.real("/big")) {
        for (int d = 0; d < 40; ++d) {
            for (int e = 0; e < 8; ++e) {
                for (int f = 0; f < 20; ++f) {
                    const std::int64_t bytes = f % 7 == 0 ? 4096 * (1 + e) : 0;
                    mac.file("/big/d" + std::to_string(d) + "/e" + std::to_string(e) + "/f" +
                                 std::to_string(f),
                             bytes);
                    size += bytes;
                }
            }
        }
    }
};

// The space the link at `path` itself occupies: nothing for a short target,
// a block for a long one.
std::int64_t linkSize(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0);
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

TEST(FileSize, MeasuresTheSpaceFilesAndLinksOccupy) {
    MacTree mac;
    mac.file("/m/file", 8192);
    mac.file("/m/empty-file", 0);
    mac.folder("/m/empty-folder");
    // A tree at several depths with a hidden file and a package: only the
    // files count, never the folders' own blocks.
    mac.file("/m/tree/a/f1", 4096);
    mac.file("/m/tree/a/b/f2", 8192);
    mac.file("/m/tree/.hidden", 4096);
    mac.file("/m/tree/Acme.app/Contents/MacOS/acme", 12288);
    mac.file("/m/big/blob", 1024 * 1024);
    const fs::path bigLink = mac.link("/m/link-to-big", "/m/big");
    mac.file("/m/with-link/file", 4096);
    const fs::path innerLink = mac.link("/m/with-link/big", "/m/big");
    const fs::path original = mac.file("/m/hard/original", 8192);
    ASSERT_EQ(link(original.c_str(), mac.real("/m/hard/second name").c_str()), 0);
    mac.folder("/m/fifo-folder");
    ASSERT_EQ(mkfifo(mac.real("/m/fifo-folder/pipe").c_str(), 0644), 0);
    mac.file("/m/fifo-folder/file", 4096);
    mac.file("/m/plain", "x");

    struct Case {
        const char* path;
        std::optional<std::int64_t> size;
    };
    const std::vector<Case> cases = {
        {"/m/file", 8192},
        {"/m/empty-file", 0},
        {"/m/empty-folder", 0},
        {"/m/tree", 4096 + 8192 + 4096 + 12288},
        {"/m/link-to-big", linkSize(bigLink)},
        {"/m/with-link", 4096 + linkSize(innerLink)},
        {"/m/hard", 2 * 8192},
        {"/m/fifo-folder/pipe", 0},
        {"/m/fifo-folder", 4096},
    };
    for (const Case& c : cases) {
        const Measurement measurement = measure(mac, mac.real(c.path));
        EXPECT_EQ(measurement.size.value(), c.size) << c.path;
        EXPECT_THAT(measurement.reports, ::testing::IsEmpty()) << c.path;
    }
}

TEST(FileSize, AnItemThatCannotBeFoundIsReportedOnceAndHasNoSize) {
    MacTree mac;
    mac.file("/m/plain", "x");
    EXPECT_EQ(measure(mac, mac.real("/m/missing")).text(), "root/m/missing 260 2\nnothing");
    EXPECT_EQ(measure(mac, mac.real("/m/plain/below")).text(),
              "root/m/plain/below 256 20\nnothing");
}

// The cases that need a permission failure run as the unprivileged user, with
// what is closed to that user.
TEST(FileSize, UnreadablePartsAreReportedAndLeftOutOfTheSum) {
    MacTree mac;
    mac.file("/u/closed-root/inside", 4096);
    test::closeToUnprivilegedUser(mac.real("/u/closed-root"), fs::perms(0700));

    mac.file("/u/mixed/one", 4096);
    mac.file("/u/mixed/two", 8192);
    mac.file("/u/mixed/closed/secret", 4096);
    test::closeToUnprivilegedUser(mac.real("/u/mixed/closed"), fs::perms(0700));

    mac.file("/u/unsearchable-parent/inside", 4096);
    test::closeToUnprivilegedUser(mac.real("/u/unsearchable-parent"), fs::perms(0700));

    // Listable but not searchable: the names are read, none of the items.
    mac.file("/u/names-only/a", 4096);
    mac.file("/u/names-only/b", 4096);
    test::closeToUnprivilegedUser(mac.real("/u/names-only"), fs::perms(0744));

    struct Case {
        const char* path;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // Cannot be enumerated at all: Cocoa 256 without an underlying error.
        {"/u/closed-root", "root/u/closed-root 256 -\nnothing"},
        {"/u/mixed", "root/u/mixed/closed 257 13\n12288"},
        {"/u/unsearchable-parent/inside", "root/u/unsearchable-parent/inside 257 13\nnothing"},
        {"/u/names-only", "root/u/names-only/a 257 13\nroot/u/names-only/b 257 13\n0"},
    };
    for (const Case& c : cases) {
        const fs::path url = mac.real(c.path);
        const std::string answer =
            test::runAsUnprivilegedUser([&] { return measure(mac, url).text(); });
        EXPECT_EQ(answer, c.expected) << c.path;
    }
}

// Allowed several threads, the measurement spreads over them: the sum and
// the reports must be those of one thread walking alone.
TEST(FileSize, ALargeTreeWithUnreadablePartsGivesTheSumOfTheRest) {
    MacTree mac;
    const LargeTree tree(mac);
    std::int64_t expected = 0;
    for (int d = 0; d < 40; ++d)
        for (int e = 0; e < 8; ++e)
            if (d != 31 && !(d == 7 && e == 3))
                expected += 3 * 4096 * (1 + e);
    // With nothing closed, measured several times, the answer is the whole
    // tree every time.
    for (unsigned threads : {1u, 4u}) {
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(measure(mac, tree.root, {.threads = threads}).text(),
                      std::to_string(tree.size))
                << threads << " threads";
    }

    test::closeToUnprivilegedUser(mac.real("/big/d7/e3"), fs::perms(0700));
    test::closeToUnprivilegedUser(mac.real("/big/d31"), fs::perms(0700));
    for (unsigned threads : {1u, 4u}) {
        const ScanOptions options{.threads = threads};
        const std::string answer = test::runAsUnprivilegedUser([&] {
            const Measurement measurement = measure(mac, tree.root, options);
            return measurement.text() +
                   (measurement.reportedOnTheCallersThread ? "" : "\nwrong thread");
        });
        EXPECT_EQ(answer, "root/big/d31 257 13\nroot/big/d7/e3 257 13\n" + std::to_string(expected))
            << threads << " threads";
    }
}

// The caller's budget bounds the threads: one thread is the caller's alone,
// whatever the cores. The threads are counted while the measurement runs,
// from its progress reports.
TEST(FileSize, AMeasurementStartsNoMoreThreadsThanItMayUse) {
    MacTree mac;
    const LargeTree tree(mac);
    for (unsigned threads : {1u, 2u, 4u}) {
        const std::ptrdiff_t before = threadCount();
        std::ptrdiff_t most = before;
        int samples = 0;
        const ScanOptions options{.threads = threads, .progress = [&](std::int64_t) {
                                      most = std::max(most, threadCount());
                                      ++samples;
                                  }};
        EXPECT_EQ(FileSize::allocatedSize(tree.root, {}, options).value(), tree.size);
        EXPECT_LE(most - before, static_cast<std::ptrdiff_t>(threads) - 1) << threads << " threads";
        EXPECT_GT(samples, 1) << threads << " threads";
    }
}

// Progress comes on the caller's thread, in steps that add up to every item
// below the measured one, however many threads share the walk.
TEST(FileSize, ProgressAddsUpToTheItemsBelow) {
    MacTree mac;
    const LargeTree tree(mac);
    mac.file("/small/a", 4096);
    mac.file("/small/b/c", 4096);
    struct Case {
        fs::path url;
        unsigned threads;
        std::int64_t items;
    };
    const std::vector<Case> cases = {
        {tree.root, 1, LargeTree::items},
        {tree.root, 4, LargeTree::items},
        {mac.real("/small"), 4, 3},
        {mac.real("/small/a"), 1, 0}, // a file: nothing below it
    };
    for (const Case& c : cases) {
        const auto caller = std::this_thread::get_id();
        std::int64_t total = 0;
        std::vector<std::int64_t> steps;
        bool elsewhere = false;
        const ScanOptions options{.threads = c.threads, .progress = [&](std::int64_t items) {
                                      steps.push_back(items);
                                      total += items;
                                      elsewhere = elsewhere || std::this_thread::get_id() != caller;
                                  }};
        ASSERT_TRUE(FileSize::allocatedSize(c.url, {}, options)) << c.url;
        EXPECT_EQ(total, c.items) << c.url << ", " << c.threads << " threads";
        EXPECT_FALSE(elsewhere) << c.url;
        EXPECT_TRUE(std::all_of(steps.begin(), steps.end(), [](auto n) { return n > 0; })) << c.url;
    }
    // A large tree is reported in several steps, not only at the end.
    std::int64_t reports = 0;
    ASSERT_TRUE(
        FileSize::allocatedSize(tree.root, {}, {.progress = [&](std::int64_t) { ++reports; }}));
    EXPECT_GT(reports, 1);
}

// A stopped measurement answers that it was stopped, never the sum of what
// it got through, and reports none of the failures it met. One folder in
// eight is closed to the unprivileged user; the stop comes once more than
// 4,096 items were visited, when the walk has met many of them and, allowed
// several threads, has started its helpers.
TEST(FileSize, AStoppedMeasurementAnswersStoppedAndReportsNothing) {
    MacTree mac;
    const LargeTree tree(mac);
    for (int d = 0; d < 40; ++d)
        test::closeToUnprivilegedUser(mac.real("/big/d" + std::to_string(d) + "/e3"),
                                      fs::perms(0700));
    mac.file("/file", 4096);

    for (unsigned threads : {1u, 4u}) {
        const std::string answer = test::runAsUnprivilegedUser([&] {
            std::stop_source source;
            std::int64_t visited = 0;
            const ScanOptions options{.threads = threads,
                                      .stop = source.get_token(),
                                      .progress = [&](std::int64_t items) {
                                          if ((visited += items) > 4096)
                                              source.request_stop();
                                      }};
            const Measurement stopped = measure(mac, tree.root, options);
            // The same measurement, not stopped, reports every closed folder.
            const Measurement whole = measure(mac, tree.root, {.threads = threads});
            return stopped.text() + " " + std::to_string(whole.reports.size());
        });
        EXPECT_EQ(answer, "stopped 40") << threads << " threads";
    }

    // Asked to stop before it starts: whatever the item, even a missing one.
    std::stop_source source;
    source.request_stop();
    for (const fs::path& url : {tree.root, mac.real("/file"), mac.real("/missing")})
        EXPECT_EQ(measure(mac, url, {.stop = source.get_token()}).text(), "stopped") << url;
}

TEST(FileSize, FormatPassesEveryCountToTheByteCountText) {
    EXPECT_EQ(FileSize::format(0), "Zero KB");
    EXPECT_EQ(FileSize::format(-1), "-1 byte");
    EXPECT_EQ(FileSize::format(12'345'678), "12.3 MB");
}

} // namespace
} // namespace dustwick
