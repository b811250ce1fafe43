// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/AppState.h"
#include "ControlledPools.h"
#include "FakeRunningApplications.h"
#include "FakeServiceManager.h"
#include "Support/FakeLaunchctl.h"
#include "Support/MacTree.h"

#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dustwick::test {

// An application state on a Mac tree, with every service a fake the test
// drives: pools that run work on the test's thread (at once unless held), a
// service manager, running applications, a URL opener that records, an
// activation notifier the test emits. Nothing listens on the daemon's
// socket unless the test starts a stand-in there. Launch agents are asked of
// a stand-in launchctl that records its calls.
class StateOnMac {
public:
    StateOnMac();
    // The helper client's approval step counts into this object.
    StateOnMac(const StateOnMac&) = delete;
    StateOnMac& operator=(const StateOnMac&) = delete;

    MacTree mac;
    FakeLaunchctl launchctl{mac};
    ControlledPools* pools = nullptr;             // owned by the state
    FakeServiceManager* serviceManager = nullptr; // owned by the state's helper client
    std::shared_ptr<FakeRunningApplications> running = std::make_shared<FakeRunningApplications>();
    ActivationNotifier* activation = nullptr; // owned by the state
    std::vector<QUrl> opened;
    // How often the helper client took its approval step.
    int approvalSteps = 0;
    std::unique_ptr<AppState> state;

    // The locations the state was given.
    Locations locations() const;
    // The daemon's socket.
    std::filesystem::path socket() const { return mac.fixtureFolder() / "helper.socket"; }

    // loadApps run to its end, the sweep included, when no pool is held.
    void loadApps();
    // `selectedBundleID` set to `bundleID` (which starts the scan).
    void select(const std::optional<std::string>& bundleID);
    // The bundle identifiers of `filteredApps`, in order.
    std::vector<std::string> shownBundleIDs() const;
};

} // namespace dustwick::test
