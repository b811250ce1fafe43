// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <unordered_set>

namespace dustwick {

// Where the application state learns which applications run: the platform's
// workspace, a fake in tests.
class RunningApplicationsSource {
public:
    virtual ~RunningApplicationsSource() = default;

    // The bundle identifiers of the running applications (those that have
    // one). Called off the UI thread, possibly from several threads at once,
    // so an implementation must be thread-safe.
    virtual std::unordered_set<std::string> bundleIdentifiers() = 0;

protected:
    RunningApplicationsSource() = default;
    RunningApplicationsSource(const RunningApplicationsSource&) = default;
    RunningApplicationsSource& operator=(const RunningApplicationsSource&) = default;
};

} // namespace dustwick
