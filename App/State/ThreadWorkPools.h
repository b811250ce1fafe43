// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/WorkPools.h"

#include <QThreadPool>

namespace dustwick {

// The application's pools: threads of normal priority for standard work, of
// low priority for utility work, and one thread at the idle priority (the
// idle scheduling class on Linux) for background work, so that the sweep
// runs its footprints one at a time and only while the machine has nothing
// better to do. Destruction waits for the work already started.
class ThreadWorkPools : public WorkPools {
public:
    ThreadWorkPools();

    void start(Priority priority, std::function<void()> work, QObject* context,
               std::function<void()> done) override;

private:
    QThreadPool& pool(Priority priority);

    QThreadPool m_standard;
    QThreadPool m_utility;
    QThreadPool m_background;
};

} // namespace dustwick
