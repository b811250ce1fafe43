// SPDX-License-Identifier: MIT
#include "App/State/ThreadWorkPools.h"

#include <QMetaObject>
#include <utility>

namespace dustwick {

ThreadWorkPools::ThreadWorkPools() {
    m_utility.setThreadPriority(QThread::LowPriority);
    m_background.setMaxThreadCount(1);
    m_background.setThreadPriority(QThread::IdlePriority);
}

void ThreadWorkPools::start(Priority priority, std::function<void()> work, QObject* context,
                            std::function<void()> done) {
    pool(priority).start([work = std::move(work), context, done = std::move(done)] {
        work();
        // Posted to the context, the call is dropped with it if it is
        // destroyed before the call is delivered.
        QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
    });
}

QThreadPool& ThreadWorkPools::pool(Priority priority) {
    switch (priority) {
    case Priority::utility:
        return m_utility;
    case Priority::background:
        return m_background;
    case Priority::standard:
        break;
    }
    return m_standard;
}

} // namespace dustwick
