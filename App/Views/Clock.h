// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace dustwick {

// Delayed calls on the UI thread, on a monotonic clock. The views take their
// clock from outside, so that tests move time on by hand instead of waiting.
class Clock {
public:
    virtual ~Clock() = default;

    // Calls `action` on the UI thread once `delay` has passed, unless
    // `context` is destroyed first.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context,
                           std::function<void()> action) = 0;

protected:
    Clock() = default;
    Clock(const Clock&) = default;
    Clock& operator=(const Clock&) = default;
};

} // namespace dustwick
