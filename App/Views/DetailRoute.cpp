// SPDX-License-Identifier: MIT
#include "App/Views/DetailRoute.h"

#include "App/State/SidebarScreens.h"

namespace dustwick::DetailRoute {

Page page(const std::optional<std::string>& selection, bool isScanning, bool hasScan,
          bool hasRemovalNote) {
    if (selection == SidebarScreens::devCaches)
        return Page::devCaches;
    if (selection == SidebarScreens::orphans)
        return Page::orphans;
    if (selection == SidebarScreens::startup)
        return Page::startup;
    if (isScanning)
        return Page::scanning;
    if (hasScan)
        return Page::detail;
    if (hasRemovalNote)
        return Page::removalNote;
    return Page::selectAnApp;
}

} // namespace dustwick::DetailRoute
