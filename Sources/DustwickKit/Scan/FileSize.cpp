// SPDX-License-Identifier: MIT
#include "Scan/FileSize.h"

#include "Platform/ByteCountFormatter.h"
#include "Platform/FolderWalk.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace dustwick::FileSize {
namespace {

// Most measured items are single files or small folders, which one thread
// measures sooner than a second thread could be started: helpers join a walk
// only once it has met this many items.
constexpr std::int64_t itemsBeforeHelpers = 4096;

// The most threads one measurement uses, the caller's included, however
// many it is allowed: beyond this the disk, not the threads, sets the pace.
constexpr unsigned maximumThreads = 4;

// With progress asked for, a thread adds to the shared count of visited
// items once per this many, so that threads seldom meet on the counter; the
// caller's thread reports as often.
constexpr std::int64_t itemsPerProgressStep = 64;

struct Failure {
    std::filesystem::path path;
    PlatformError error;
};

// What one thread gathered.
struct Tally {
    bool isCallers = false; // the tally of the thread that called
    std::int64_t sum = 0;
    std::int64_t items = 0;        // visited by this thread
    std::int64_t itemsCounted = 0; // of those, added to the shared count
    std::vector<Failure> failures;
};

// The walks of one measurement: the caller's first walk, and the parts split
// off any walk for a thread that has none, waiting for it. Threads that run
// out of work wait here until a part is handed to them or all of them are
// idle.
class SharedWalks {
public:
    SharedWalks(unsigned helpers, const ScanOptions& options)
        : m_helpers(helpers), m_stop(options.stop), m_progress(options.progress) {}

    // Whether a walk should give part of its work away: a thread is idle and
    // no part given away waits for it already.
    bool wantsWork() const {
        return m_waitingWalks.load(std::memory_order_relaxed) <
               m_idleThreads.load(std::memory_order_relaxed);
    }

    void handOff(FolderWalk&& walk) {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(walk));
            m_waitingWalks.store(m_queue.size(), std::memory_order_relaxed);
        }
        m_changed.notify_one();
    }

    // Runs handed-off walks until none is left and no thread is walking.
    void work(Tally& tally) {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_idleThreads.fetch_add(1, std::memory_order_relaxed);
            m_changed.wait(lock, [&] { return !m_queue.empty() || m_walking == 0; });
            m_idleThreads.fetch_sub(1, std::memory_order_relaxed);
            if (m_queue.empty())
                return; // nothing waits and nobody walks: the measurement is done
            FolderWalk walk = std::move(m_queue.back());
            m_queue.pop_back();
            m_waitingWalks.store(m_queue.size(), std::memory_order_relaxed);
            ++m_walking;
            lock.unlock();
            measure(walk, tally);
            lock.lock();
            if (--m_walking == 0 && m_queue.empty())
                m_changed.notify_all();
        }
    }

    // Runs `walk` in this thread, adding to `tally`. The caller's first walk
    // starts the helpers once it has met enough items: until then the caller
    // has no other walk.
    void measure(FolderWalk& walk, Tally& tally) {
        const auto walked = walk.run(
            [&](const FolderWalk::Item& item) {
                ++tally.items;
                if (tally.isCallers && tally.items == itemsBeforeHelpers)
                    startHelpers();
                if (m_progress && tally.items - tally.itemsCounted == itemsPerProgressStep)
                    count(tally);
                // Directories add nothing themselves: their contents are
                // walked, here or by another thread.
                const ItemProperties& properties = item.properties;
                if (!properties.isRegularFile && !properties.isSymbolicLink)
                    return;
                if (properties.totalAllocatedSize)
                    tally.sum += *properties.totalAllocatedSize;
                else
                    tally.failures.push_back(
                        {item.path(), PlatformError::cocoa(PlatformError::fileReadUnknown)});
            },
            [&](const std::filesystem::path& path, const PlatformError& error) {
                tally.failures.push_back({path, error});
            },
            {[this] { return wantsWork(); },
             [this](FolderWalk&& part) { handOff(std::move(part)); }},
            m_stop);
        if (!walked)
            m_stopped.store(true, std::memory_order_relaxed);
        if (m_progress)
            count(tally);
    }

    // Whether a walk of the measurement was stopped before its end; read
    // once the helpers are joined.
    bool wasStopped() const { return m_stopped.load(std::memory_order_relaxed); }

    // Reports to the progress handler what every thread has added to the
    // shared count since the last report. On the caller's thread only.
    void reportProgress() {
        const std::int64_t visited = m_itemsVisited.load(std::memory_order_relaxed);
        if (visited == m_itemsReported)
            return;
        m_progress(visited - m_itemsReported);
        m_itemsReported = visited;
    }

    // The caller's first walk has ended: from now on the caller is one of the
    // threads waiting for work.
    void finishFirstWalk() {
        {
            const std::lock_guard lock(m_mutex);
            --m_walking;
        }
        // Helpers waiting for work may now be waiting for nothing.
        m_changed.notify_all();
    }

    // Waits for the helpers and adds what they gathered to `total`.
    void joinHelpers(Tally& total) {
        for (auto& thread : m_threads)
            thread.join();
        for (Tally& tally : m_tallies) {
            total.sum += tally.sum;
            std::move(tally.failures.begin(), tally.failures.end(),
                      std::back_inserter(total.failures));
        }
    }

private:
    // Adds what `tally` visited since its last count to the shared count.
    void count(Tally& tally) {
        m_itemsVisited.fetch_add(tally.items - tally.itemsCounted, std::memory_order_relaxed);
        tally.itemsCounted = tally.items;
        if (tally.isCallers)
            reportProgress();
    }

    void startHelpers() {
        // Each helper's tally is made before any thread starts, so that the
        // vector never moves under a running thread.
        m_tallies.resize(m_helpers);
        for (unsigned i = 0; i < m_helpers; ++i) {
            try {
                m_threads.emplace_back([this, i] { work(m_tallies[i]); });
            } catch (const std::system_error&) {
                // No thread to spare: the walks that are running finish the
                // work between them.
                break;
            }
        }
    }

    const unsigned m_helpers;
    const std::stop_token& m_stop;
    const ProgressHandler& m_progress;
    std::atomic<bool> m_stopped{false};
    std::atomic<std::int64_t> m_itemsVisited{0};
    std::int64_t m_itemsReported = 0; // on the caller's thread
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<FolderWalk> m_queue;
    unsigned m_walking = 1; // the caller's first walk
    std::atomic<std::size_t> m_waitingWalks{0};
    std::atomic<unsigned> m_idleThreads{0};
    std::vector<std::thread> m_threads;
    std::vector<Tally> m_tallies;
};

// The helper threads a measurement allowed `threads` may start.
unsigned helperCount(unsigned threads) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({std::max(1u, threads), cores, maximumThreads}) - 1;
}

} // namespace

tl::expected<std::optional<std::int64_t>, Stopped> allocatedSize(const std::filesystem::path& url,
                                                                 const ErrorHandler& onError,
                                                                 const ScanOptions& options) {
    if (options.stop.stop_requested())
        return tl::unexpected(Stopped{});
    const auto properties = FileManager::itemProperties(url);
    if (!properties) {
        if (onError)
            onError(url, properties.error());
        return std::nullopt;
    }
    if (!properties->isDirectory) {
        if (properties->isRegularFile || properties->isSymbolicLink)
            return properties->totalAllocatedSize;
        return 0;
    }

    auto walk = FolderWalk::open(url);
    if (!walk) {
        if (onError)
            onError(url, PlatformError::cocoa(PlatformError::fileReadUnknown));
        return std::nullopt;
    }

    Tally total;
    total.isCallers = true;
    SharedWalks walks(helperCount(options.threads), options);
    walks.measure(*walk, total);
    walks.finishFirstWalk();
    walks.work(total);
    walks.joinHelpers(total);
    if (walks.wasStopped())
        return tl::unexpected(Stopped{});
    if (options.progress)
        walks.reportProgress();

    if (onError) {
        // The threads met the failures in no particular order; path order
        // makes the reports the same from one run to the next.
        std::stable_sort(
            total.failures.begin(), total.failures.end(),
            [](const Failure& a, const Failure& b) { return a.path.native() < b.path.native(); });
        for (const Failure& failure : total.failures)
            onError(failure.path, failure.error);
    }
    return total.sum;
}

std::string format(std::int64_t bytes) {
    return ByteCountFormatter::string(bytes);
}

} // namespace dustwick::FileSize
