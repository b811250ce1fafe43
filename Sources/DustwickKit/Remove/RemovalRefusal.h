// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace dustwick {

// Why a removal does not start: nothing has been moved, and `message` is the
// text the user is shown.
struct RemovalRefusal {
    enum class Reason {
        appleApplication,     // Apple's own applications are never removed
        notApplicationBundle, // the "bundle" is no ".app": a folder that merely has an Info.plist
        linkedBundle,         // the bundle is a link, which is never moved
        protectedFolder,      // the bundle is a folder that is never moved
        bundleInsideLeftover, // the bundle stays, but a selected leftover holding it would go
        applicationRunning,   // the bundle is selected and the application runs
    };

    Reason reason = Reason::appleApplication;
    std::string message;

    friend bool operator==(const RemovalRefusal&, const RemovalRefusal&) = default;
};

} // namespace dustwick
