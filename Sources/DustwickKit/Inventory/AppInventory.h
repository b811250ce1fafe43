// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/InstalledApp.h"

#include <filesystem>
#include <optional>
#include <vector>

// Finds the applications installed on the Mac and every identity that may
// own files in the Library folders. Reads the file system only, never writes,
// reports nothing: whatever cannot be read is skipped. No state; any thread.
namespace dustwick::AppInventory {

using Folders = std::vector<std::filesystem::path>;

// "/Applications" and the user's "~/Applications", in that order.
Folders defaultDirectories();

// The applications directly in `folders` (default: `defaultDirectories()`)
// and one folder level below them; the first bundle of each identifier wins.
// Sorted by name, localised and case-insensitive; stable.
std::vector<InstalledApp> discoverApps(const std::optional<Folders>& folders = std::nullopt);

// The application bundle at `url`; nothing when it is not a bundle or has no
// bundle identifier.
std::optional<InstalledApp> readBundle(const std::filesystem::path& url);

// The identities of the bundles nested one level deep in the embedded
// subfolders of each app, in order, duplicates kept.
std::vector<AppIdentity> embeddedIdentities(const std::vector<InstalledApp>& apps);

// The ten plug-in folders, system before user for each name.
Folders auxiliaryBundleDirectories();

// The identities of every bundle in `folders` (default: the plug-in folders).
std::vector<AppIdentity> auxiliaryIdentities(const std::optional<Folders>& folders = std::nullopt);

// The identities of the application bundles that hold the programs of the
// launch jobs in `folders` (default: the user's and the system's
// LaunchAgents, then "/Library/LaunchDaemons"), innermost first, followed by
// the bundles nested in the outermost one.
std::vector<AppIdentity>
launchAgentIdentities(const std::optional<Folders>& folders = std::nullopt);

// Every identity the orphan scan treats as installed, duplicates kept.
std::vector<AppIdentity> orphanClaimants();

} // namespace dustwick::AppInventory
