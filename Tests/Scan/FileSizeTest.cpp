// SPDX-License-Identifier: MIT
#include "Scan/FileSize.h"

#include "Support/MacTree.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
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
    std::optional<std::int64_t> size;
    std::vector<std::string> reports;
    bool reportedOnTheCallersThread = true;

    std::string text() const {
        std::ostringstream out;
        for (const std::string& report : reports)
            out << report << "\n";
        out << (size ? std::to_string(*size) : "nothing");
        return out.str();
    }
};

Measurement measure(const MacTree& mac, const fs::path& url) {
    Measurement measurement;
    const auto caller = std::this_thread::get_id();
    measurement.size =
        FileSize::allocatedSize(url, [&](const fs::path& path, const PlatformError& error) {
            measurement.reports.push_back(
                path.lexically_relative(mac.fixtureFolder()).string() + " " +
                std::to_string(error.code) + " " +
                (error.underlying ? std::to_string(error.underlying->code) : "-"));
            if (std::this_thread::get_id() != caller)
                measurement.reportedOnTheCallersThread = false;
        });
    return measurement;
}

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
        EXPECT_EQ(measurement.size, c.size) << c.path;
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

// The cases that need a permission failure run as the unprivileged user. The
// fixture is built by root: what is left 0700 is closed to that user.
TEST(FileSize, UnreadablePartsAreReportedAndLeftOutOfTheSum) {
    MacTree mac;
    mac.file("/u/closed-root/inside", 4096);
    fs::permissions(mac.real("/u/closed-root"), fs::perms::owner_all);

    mac.file("/u/mixed/one", 4096);
    mac.file("/u/mixed/two", 8192);
    mac.file("/u/mixed/closed/secret", 4096);
    fs::permissions(mac.real("/u/mixed/closed"), fs::perms::owner_all);

    mac.file("/u/unsearchable-parent/inside", 4096);
    fs::permissions(mac.real("/u/unsearchable-parent"), fs::perms::owner_all);

    // Listable but not searchable: the names are read, none of the items.
    mac.file("/u/names-only/a", 4096);
    mac.file("/u/names-only/b", 4096);
    fs::permissions(mac.real("/u/names-only"), fs::perms(0744));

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

// Large enough for the measurement to spread over several threads: the sum
// and the reports must be those of one thread walking alone.
TEST(FileSize, ALargeTreeWithUnreadablePartsGivesTheSumOfTheRest) {
    MacTree mac;
    std::int64_t expected = 0;
    for (int d = 0; d < 40; ++d) {
        for (int e = 0; e < 8; ++e) {
            for (int f = 0; f < 20; ++f) {
                const std::string path = "/big/d" + std::to_string(d) + "/e" + std::to_string(e) +
                                         "/f" + std::to_string(f);
                const std::int64_t size = f % 7 == 0 ? 4096 * (1 + e) : 0;
                mac.file(path, size);
                const bool closed = (d == 7 && e == 3) || d == 31;
                if (!closed)
                    expected += size;
            }
        }
    }
    fs::permissions(mac.real("/big/d7/e3"), fs::perms::owner_all);
    fs::permissions(mac.real("/big/d31"), fs::perms::owner_all);
    const fs::path url = mac.real("/big");

    const std::string answer = test::runAsUnprivilegedUser([&] {
        const Measurement measurement = measure(mac, url);
        return measurement.text() +
               (measurement.reportedOnTheCallersThread ? "" : "\nwrong thread");
    });
    EXPECT_EQ(answer, "root/big/d31 257 13\nroot/big/d7/e3 257 13\n" + std::to_string(expected));

    // As root nothing is closed; measured several times, the answer is the
    // same every time.
    std::int64_t all = 0;
    for (int d = 0; d < 40; ++d)
        for (int e = 0; e < 8; ++e)
            all += 3 * 4096 * (1 + e);
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(measure(mac, url).text(), std::to_string(all));
}

TEST(FileSize, FormatPassesEveryCountToTheByteCountText) {
    EXPECT_EQ(FileSize::format(0), "Zero KB");
    EXPECT_EQ(FileSize::format(-1), "-1 byte");
    EXPECT_EQ(FileSize::format(12'345'678), "12.3 MB");
}

} // namespace
} // namespace dustwick
