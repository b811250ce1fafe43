// SPDX-License-Identifier: MIT
#include "Platform/Deadline.h"

#include <algorithm>
#include <limits>

namespace dustwick {

// The clock is read once, here; a negative limit puts the end in the past, so hasPassed is true at
// once.
Deadline Deadline::after(std::optional<std::chrono::milliseconds> timeLimit) {
    Deadline deadline;
    if (timeLimit)
        deadline.m_end = Clock::now() + *timeLimit;
    return deadline;
}

bool Deadline::hasPassed() const {
    // Without an end this stays false, so an unset deadline never expires.
    return m_end && Clock::now() >= *m_end;
}

std::optional<Deadline::Clock::duration> Deadline::remaining() const {
    if (!m_end)
        return std::nullopt;
    // Clamped so a passed deadline reports zero, never a negative time.
    return std::max(*m_end - Clock::now(), Clock::duration::zero());
}

int Deadline::pollTimeout() const {
    const auto left = remaining();
    if (!left)
        return -1;
    // Rounded up: 0.2 ms left becomes 1, not 0, which would poll without waiting.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(*left).count();
    // Capped so that a far deadline cannot overflow into a negative, endless time-out.
    return static_cast<int>(
        std::min<std::chrono::milliseconds::rep>(milliseconds, std::numeric_limits<int>::max()));
}

} // namespace dustwick
