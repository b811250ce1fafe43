// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/Clock.h"

#include <QPointer>
#include <vector>

namespace dustwick::test {

// A clock that moves only when the test moves it: delayed calls run during
// `advance`, in the order they fall due, on the calling thread.
class ManualClock final : public Clock {
public:
    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> action) override;

    // Moves the time on by `duration`, running every call that falls due
    // meanwhile (also those that calls made on the way schedule), unless
    // its context is gone.
    void advance(std::chrono::milliseconds duration);

    // The time moved on since the clock was made.
    std::chrono::milliseconds now() const { return m_now; }
    // How many calls wait.
    std::size_t pending() const { return m_calls.size(); }

private:
    struct Call {
        std::chrono::milliseconds due;
        std::uint64_t order;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    std::chrono::milliseconds m_now{0};
    std::uint64_t m_scheduled = 0;
    std::vector<Call> m_calls;
};

} // namespace dustwick::test
