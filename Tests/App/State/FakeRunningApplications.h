// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/RunningApplicationsSource.h"

#include <mutex>

namespace dustwick::test {

// Running applications the test names.
class FakeRunningApplications : public RunningApplicationsSource {
public:
    // Replaces the whole set under the lock, so a concurrent read sees either the old set or the
    // new one.
    void setRunning(std::unordered_set<std::string> bundleIDs) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_running = std::move(bundleIDs);
    }

    // Returns a copy made under the lock, which later setRunning calls leave unchanged.
    std::unordered_set<std::string> bundleIdentifiers() override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_running;
    }

private:
    std::mutex m_mutex;
    std::unordered_set<std::string> m_running;
};

} // namespace dustwick::test
