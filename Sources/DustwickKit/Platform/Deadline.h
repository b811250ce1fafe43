// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>

namespace dustwick {

// The moment after which a wait gives up, or none: a default Deadline waits
// as long as it takes. Measured on the steady clock, so changes of the
// system time do not move it. A plain value; any thread.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    Deadline() = default;

    // `timeLimit` from now; no deadline for nothing. A limit of zero or less
    // has passed at once.
    [[nodiscard]] static Deadline after(std::optional<std::chrono::milliseconds> timeLimit);

    [[nodiscard]] bool isSet() const { return m_end.has_value(); }
    [[nodiscard]] bool hasPassed() const;

    // The time left: nothing without a deadline, zero once it has passed.
    [[nodiscard]] std::optional<Clock::duration> remaining() const;

    // The time-out argument of poll(): -1 without a deadline, 0 once it has
    // passed, else the time left rounded up to whole milliseconds, so that a
    // poll that times out has reached the deadline.
    [[nodiscard]] int pollTimeout() const;

private:
    std::optional<Clock::time_point> m_end;
};

} // namespace dustwick
