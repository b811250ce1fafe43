// SPDX-License-Identifier: MIT
#include "ManualClock.h"

#include <algorithm>

namespace dustwick::test {

void ManualClock::callAfter(std::chrono::milliseconds delay, QObject* context,
                            std::function<void()> action) {
    m_calls.push_back({m_now + delay, m_scheduled++, context, std::move(action)});
}

// Each round runs the earliest call, ties going to the one scheduled first, with the time set to
// its due time, so calls scheduled along the way run in the same advance if due by the end.
void ManualClock::advance(std::chrono::milliseconds duration) {
    const std::chrono::milliseconds end = m_now + duration;
    for (;;) {
        const auto next =
            std::min_element(m_calls.begin(), m_calls.end(), [](const Call& a, const Call& b) {
                return std::tie(a.due, a.order) < std::tie(b.due, b.order);
            });
        if (next == m_calls.end() || next->due > end)
            break;
        // The call is moved out and erased before running, because its action may schedule new
        // calls into the vector.
        Call call = std::move(*next);
        m_calls.erase(next);
        m_now = call.due;
        if (call.context)
            call.action();
    }
    m_now = end;
}

} // namespace dustwick::test
