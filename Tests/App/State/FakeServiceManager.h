// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/ServiceManager.h"

#include <QObject>

namespace dustwick::test {

// A service manager whose answers the test sets, and which can hold status
// reads until the test lets them end, to make reads overlap.
class FakeServiceManager : public QObject, public ServiceManager {
    Q_OBJECT

public:
    // What status() answers: the value as it was when the read started.
    HelperStatus reportedStatus = HelperStatus::notRegistered;
    // What registerDaemon() answers, and the status it leaves.
    std::optional<QString> registrationError;
    HelperStatus statusAfterRegistration = HelperStatus::enabled;
    // While set, status reads wait for releaseStatusReads().
    bool holdsStatusReads = false;

    int registrations = 0;

    QCoro::Task<HelperStatus> status() override;
    QCoro::Task<std::optional<QString>> registerDaemon() override;

    void releaseStatusReads() { Q_EMIT statusReadsReleased(); }

Q_SIGNALS:
    void statusReadsReleased();
};

} // namespace dustwick::test
