// SPDX-License-Identifier: MIT
#include "App/Views/DetailRoute.h"

namespace dustwick::DetailRoute {
namespace {

// `startup`, and any value outside the three listed cases, falls through to the startup page.
Page pageOf(Screen screen) {
    switch (screen) {
    case Screen::devCaches:
        return Page::devCaches;
    case Screen::orphans:
        return Page::orphans;
    case Screen::startup:
        break;
    }
    return Page::startup;
}

} // namespace

// A selected screen is checked first, so it wins over scanning. After that the checks run in
// order: a running scan beats a stored scan, which beats a removal note.
Page page(const Selection& selection, bool isScanning, bool hasScan, bool hasRemovalNote) {
    if (const auto* screen = std::get_if<Screen>(&selection))
        return pageOf(*screen);
    if (isScanning)
        return Page::scanning;
    if (hasScan)
        return Page::detail;
    if (hasRemovalNote)
        return Page::removalNote;
    return Page::selectAnApp;
}

} // namespace dustwick::DetailRoute
