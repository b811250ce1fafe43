// SPDX-License-Identifier: MIT
#include "StateOnMac.h"

#include "RecordingUrlOpener.h"

#include <QCoroTask>

namespace dustwick::test {

// The raw pointers are taken before each owner is moved into the services, so the test keeps
// handles to the pools, the service manager and the activation notifier after the state owns them;
// the state is built last, once every service is in place.
StateOnMac::StateOnMac() {
    auto ownedPools = std::make_unique<ControlledPools>();
    pools = ownedPools.get();
    auto ownedManager = std::make_unique<FakeServiceManager>();
    serviceManager = ownedManager.get();
    auto ownedActivation = std::make_unique<ActivationNotifier>();
    activation = ownedActivation.get();
    AppStateServices services;
    // The approval callback captures this, which is why the object cannot be copied; the helper
    // client talks to the socket path under the Mac tree's fixture folder.
    services.helper = std::make_unique<HelperClient>(std::move(ownedManager), socket(),
                                                     [this] { ++approvalSteps; });
    services.locations = locations();
    services.runningApplications = running;
    services.urlOpener = std::make_unique<RecordingUrlOpener>(opened);
    services.activation = std::move(ownedActivation);
    services.pools = std::move(ownedPools);
    state = std::make_unique<AppState>(std::move(services));
}

Locations StateOnMac::locations() const {
    Locations locations = mac.locations();
    locations.launchctl = launchctl.tool();
    return locations;
}

void StateOnMac::loadApps() {
    QCoro::waitFor(state->loadApps());
}

void StateOnMac::select(const std::optional<std::string>& bundleID) {
    state->setSelectedBundleID(bundleID);
}

std::vector<std::string> StateOnMac::shownBundleIDs() const {
    std::vector<std::string> shown;
    for (const InstalledApp& app : state->filteredApps())
        shown.push_back(app.bundleID);
    return shown;
}

} // namespace dustwick::test
