// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/Clock.h"

namespace dustwick {

// The clock of the running application: Qt's timers, which run on the
// system's monotonic clock.
class SystemClock final : public Clock {
public:
    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> action) override;
};

} // namespace dustwick
