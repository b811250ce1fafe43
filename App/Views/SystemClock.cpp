// SPDX-License-Identifier: MIT
#include "App/Views/SystemClock.h"

#include <QTimer>

namespace dustwick {

void SystemClock::callAfter(std::chrono::milliseconds delay, QObject* context,
                            std::function<void()> action) {
    // A precise timer keeps the delay to the millisecond. Qt drops the action if `context` is
    // destroyed before the delay ends.
    QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(action));
}

} // namespace dustwick
