// SPDX-License-Identifier: MIT
#include "ControlledPools.h"

#include <stdexcept>
#include <utility>

namespace dustwick::test {

// The hold is cleared before draining, so work that starts more work of this priority while the
// queue empties runs at once instead of joining the queue.
void ControlledPools::release(Priority priority) {
    m_held[index(priority)] = false;
    while (waiting(priority) > 0)
        runNext(priority);
}

void ControlledPools::runNext(Priority priority) {
    auto& queue = m_waiting[index(priority)];
    if (queue.empty())
        throw std::logic_error("no work of that priority waits");
    // Moved out and popped before running, because the work may push more of this priority onto
    // this deque and leave a reference to its front dangling.
    Waiting next = std::move(queue.front());
    queue.pop_front();
    run(next);
}

void ControlledPools::start(Priority priority, std::function<void()> work, QObject* context,
                            std::function<void()> done) {
    ++m_started[index(priority)];
    Waiting waiting{std::move(work), context, std::move(done)};
    if (m_held[index(priority)])
        m_waiting[index(priority)].push_back(std::move(waiting));
    else
        run(waiting);
}

void ControlledPools::run(Waiting& waiting) {
    waiting.work();
    if (waiting.context)
        waiting.done();
}

} // namespace dustwick::test
