// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>

namespace dustwick {

// Where the application state runs its background work: three pools that
// stand for the priorities of the work. The state hands each piece of work
// its own copies and takes back a value; the work never touches the state.
// Tests put in pools that hold work until the test releases it, so that the
// order in which results arrive is the test's to choose.
class WorkPools {
public:
    enum class Priority {
        standard,   // what the user waits for: the application list, a scan, a screen
        utility,    // what the user sees arrive: the bundle sizes of the list
        background, // what nobody waits for: the full footprints of the sweep
    };

    virtual ~WorkPools() = default;

    // Runs `work` on a pool of `priority`, then `done` on the thread of
    // `context` (the UI thread), unless `context` is gone by then. Called on
    // that thread. A pool may run both at once on the calling thread, before
    // it returns. `context` must outlive the pools' running work: its owner
    // destroys the pools first.
    virtual void start(Priority priority, std::function<void()> work, QObject* context,
                       std::function<void()> done) = 0;

protected:
    WorkPools() = default;
    WorkPools(const WorkPools&) = default;
    WorkPools& operator=(const WorkPools&) = default;
};

} // namespace dustwick
