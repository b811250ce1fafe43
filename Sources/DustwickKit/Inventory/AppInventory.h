// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/InstalledApp.h"
#include "Platform/Locations.h"

#include <filesystem>
#include <optional>
#include <vector>

// Finds the applications installed on the Mac and every identity that may
// own files in the Library folders. Reads the file system only, never writes,
// reports nothing: whatever cannot be read is skipped. No state; any thread.
namespace dustwick::AppInventory {

using Folders = std::vector<std::filesystem::path>;

// "/Applications" (under the system root) and the user's "~/Applications",
// in that order.
Folders defaultDirectories(const Locations& locations);

// The applications directly in `folders` (usually `defaultDirectories`) and
// one folder level below them; the first bundle of each identifier wins.
// Sorted by name, localised and case-insensitive; stable.
std::vector<InstalledApp> discoverApps(const Folders& folders);

// The application bundle at `url`; nothing when it is not a bundle or has no
// bundle identifier.
std::optional<InstalledApp> readBundle(const std::filesystem::path& url);

// The identities of the bundles nested one level deep in the embedded
// subfolders of each app, in order, duplicates kept.
std::vector<AppIdentity> embeddedIdentities(const std::vector<InstalledApp>& apps);

// The ten plug-in folders, system before user for each name.
Folders auxiliaryBundleDirectories(const Locations& locations);

// The identities of every bundle in `folders` (usually the plug-in folders).
std::vector<AppIdentity> auxiliaryIdentities(const Folders& folders);

// The user's and the system's "LaunchAgents", then the system's
// "LaunchDaemons".
Folders launchAgentDirectories(const Locations& locations);

// The identities of the application bundles that hold the programs of the
// launch jobs in `folders` (usually `launchAgentDirectories`), innermost
// first, followed by the bundles nested in the outermost one.
std::vector<AppIdentity> launchAgentIdentities(const Folders& folders);

// Every identity the orphan scan treats as installed, duplicates kept: the
// applications of the default folders and "/System/Applications", what they
// embed, the plug-ins and the launch jobs' applications.
std::vector<AppIdentity> orphanClaimants(const Locations& locations);

} // namespace dustwick::AppInventory
