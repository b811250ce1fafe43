// SPDX-License-Identifier: MIT
#include "FakeServiceManager.h"

#include <QCoroSignal>

namespace dustwick::test {

QCoro::Task<HelperStatus> FakeServiceManager::status() {
    // Taken before any wait, so a test that changes reportedStatus while this read is held does
    // not change its answer.
    const HelperStatus answer = reportedStatus;
    if (holdsStatusReads)
        co_await qCoro(this, &FakeServiceManager::statusReadsReleased);
    co_return answer;
}

QCoro::Task<std::optional<QString>> FakeServiceManager::registerDaemon() {
    ++registrations;
    // The client's next status() read then sees the status registration left.
    reportedStatus = statusAfterRegistration;
    co_return registrationError;
}

} // namespace dustwick::test
