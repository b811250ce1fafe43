// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/ActivationNotifier.h"
#include "App/State/HelperClient.h"
#include "App/State/RunningApplicationsSource.h"
#include "App/State/UrlOpener.h"
#include "App/State/WorkPools.h"
#include "Platform/Locations.h"

#include <memory>

namespace dustwick {

// What the application state is built on: everything that differs between
// the application, its tests and a benchmark. The state takes ownership.
struct AppStateServices {
    // The application's side of the helper daemon. Required.
    std::unique_ptr<HelperClient> helper;
    // Where the user's and the system's files lie, read once at the program's
    // edge.
    Locations locations;
    // Which applications run; empty: the processes of /proc
    // (SystemRunningApplications). Shared with the work that asks it.
    std::shared_ptr<RunningApplicationsSource> runningApplications;
    // Opens addresses; empty: none is opened.
    std::unique_ptr<UrlOpener> urlOpener;
    // Tells that the application came to the front; empty: it never does.
    std::unique_ptr<ActivationNotifier> activation;
    // Where background work runs; empty: ThreadWorkPools.
    std::unique_ptr<WorkPools> pools;
};

} // namespace dustwick
