// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/RunningApplicationsSource.h"
#include "Platform/RunningApplications.h"

#include <mutex>

namespace dustwick {

// The applications the current user runs, as the kit's RunningApplications
// reads them from /proc. That reader keeps a cache and serves one caller at
// a time: calls from several threads take turns.
class SystemRunningApplications : public RunningApplicationsSource {
public:
    std::unordered_set<std::string> bundleIdentifiers() override;

private:
    std::mutex m_turn;
    RunningApplications m_reader;
};

} // namespace dustwick
