// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/Selection.h"

// Which page the detail area shows for the state of the sidebar's selection.
namespace dustwick::DetailRoute {

enum class Page {
    devCaches,   // the developer caches screen
    orphans,     // the orphaned leftovers screen
    startup,     // the startup items screen
    scanning,    // "Scanning…"
    detail,      // the selected application's checklist
    removalNote, // "Moved to Trash", with the last removal's note
    selectAnApp, // "Select an app"
};

// The first that applies: a screen's page when a screen is selected; the
// scanning page while a scan runs (even with an older scan stored); the
// scan when there is one; the note of the last removal when there is one;
// otherwise the invitation to select an application.
Page page(const Selection& selection, bool isScanning, bool hasScan, bool hasRemovalNote);

} // namespace dustwick::DetailRoute
