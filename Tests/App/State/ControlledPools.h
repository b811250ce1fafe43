// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/WorkPools.h"

#include <QPointer>
#include <array>
#include <cstddef>
#include <deque>

namespace dustwick::test {

// Pools that run work on the test's own thread: at once, or, for a priority
// the test holds, when the test says so. The work and its continuation then
// run inside the test's call, so after it returns the state has gone as far
// as it can without more work: races are played in the order the test
// chooses, without waiting for anything.
class ControlledPools : public WorkPools {
public:
    // From now on, work of `priority` waits until `runNext` or `release`.
    void hold(Priority priority) { m_held[index(priority)] = true; }
    // Runs the waiting work of `priority`, and from now on runs it at once.
    void release(Priority priority);

    // How many pieces of work of `priority` wait.
    std::size_t waiting(Priority priority) const { return m_waiting[index(priority)].size(); }
    // How many were started in all.
    int started(Priority priority) const { return m_started[index(priority)]; }

    // Runs the oldest waiting work of `priority` and then its continuation.
    void runNext(Priority priority);

    void start(Priority priority, std::function<void()> work, QObject* context,
               std::function<void()> done) override;

private:
    struct Waiting {
        std::function<void()> work;
        QPointer<QObject> context;
        std::function<void()> done;
    };

    static std::size_t index(Priority priority) { return static_cast<std::size_t>(priority); }
    static void run(Waiting& waiting);

    std::array<bool, 3> m_held{};
    std::array<std::deque<Waiting>, 3> m_waiting;
    std::array<int, 3> m_started{};
};

} // namespace dustwick::test
