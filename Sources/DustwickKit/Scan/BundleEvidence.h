// SPDX-License-Identifier: MIT
#pragma once

#include "Model/InstalledApp.h"
#include "Scan/Installation.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dustwick {

// What an application's bundle proves about the identifiers its parts use
// outside it: the helpers, extensions, services and launch jobs it ships.
struct BundleEvidence {
    // The nested identifiers, lower-cased, sorted, without duplicates: the
    // identifiers of the bundles nested at any depth (".app", ".xpc",
    // ".appex", ".plugin", ".systemextension" folders), the labels of the
    // bundle's own launch jobs and the names of its privileged helper tools;
    // without the application's own identifier, the self-update framework's
    // services, components another listed application embeds as well, and
    // the identifiers of listed applications. A nested identifier behind a
    // team identifier also contributes what follows the team.
    std::vector<std::string> nestedIdentifiers;
    // The team identifiers in front of nested identifiers, sorted, without
    // duplicates.
    std::vector<std::string> nestedTeams;
    // The bundles of listed applications that lie inside this one.
    std::vector<std::filesystem::path> nestedApps;

    // The evidence of `app`'s bundle among the listed applications of
    // `installation`. Walks the bundle's folders once, never following a
    // link; opens an Info.plist only for a folder with one of the five
    // extensions. What cannot be read is passed over.
    [[nodiscard]] static BundleEvidence gather(const InstalledApp& app,
                                               const Installation& installation);
};

} // namespace dustwick
