// SPDX-License-Identifier: MIT
#include "Helper/HelperServiceConfiguration.h"

#include "Helper/PolkitAuthority.h"
#include "Helper/SystemAccounts.h"
#include "Protocol/HelperProtocol.h"

namespace dustwick {

// Fills a configuration with the daemon's own values: the applications root and Library roots
// copied from HelperConstants, the account lookups of SystemAccounts, polkit as the authority and
// the background-task tool; both time limits keep their defaults and scheduleExit stays empty, for
// the caller to set.
HelperServiceConfiguration HelperServiceConfiguration::production() {
    HelperServiceConfiguration configuration;
    configuration.applicationsRoot = HelperConstants::applicationsRoot;
    for (std::string_view root : HelperConstants::allowedLibraryRoots)
        configuration.libraryRoots.emplace_back(root);
    configuration.homeDirectory = SystemAccounts::homeDirectory;
    configuration.isAdministrator = SystemAccounts::isAdministrator;
    configuration.authorize = PolkitAuthority::check;
    configuration.backgroundTaskTool = HelperConstants::backgroundTaskTool;
    return configuration;
}

} // namespace dustwick
