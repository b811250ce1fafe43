// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/Findings.h"
#include "Model/InstalledApp.h"
#include "Platform/Locations.h"
#include "Platform/Stopped.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

// Finds the applications installed on the Mac and every identity that may
// own files in the Library folders. Reads the file system only, never
// writes. Each search answers, beside what it found, the folders it could
// not list (a missing folder is simply empty); a bundle whose information
// cannot be read is skipped. No state; any thread.
namespace dustwick::AppInventory {

using Folders = std::vector<std::filesystem::path>;

// "/Applications" (under the system root) and the user's "~/Applications",
// in that order.
[[nodiscard]] Folders defaultDirectories(const Locations& locations);

// The applications directly in `folders` (usually `defaultDirectories`) and
// one folder level below them; the first bundle of each identifier wins.
// Sorted by name, localised and case-insensitive; stable. `stop` is checked
// before each folder is listed: a search stopped before its end answers
// `Stopped`.
[[nodiscard]] tl::expected<Findings<InstalledApp>, Stopped>
discoverApps(const Folders& folders, const std::stop_token& stop = {});

// The application bundle at `url`; nothing when it is not a bundle or has no
// bundle identifier.
[[nodiscard]] std::optional<InstalledApp> readBundle(const std::filesystem::path& url);

// The identities of the bundles nested one level deep in the embedded
// subfolders of each app, in order, duplicates kept.
[[nodiscard]] Findings<AppIdentity> embeddedIdentities(const std::vector<InstalledApp>& apps);

// The ten plug-in folders, system before user for each name.
[[nodiscard]] Folders auxiliaryBundleDirectories(const Locations& locations);

// The identities of every bundle in `folders` (usually the plug-in folders).
[[nodiscard]] Findings<AppIdentity> auxiliaryIdentities(const Folders& folders);

// The user's and the system's "LaunchAgents", then the system's
// "LaunchDaemons".
[[nodiscard]] Folders launchAgentDirectories(const Locations& locations);

// The identities of the application bundles that hold the programs of the
// launch jobs in `folders` (usually `launchAgentDirectories`), innermost
// first, followed by the bundles nested in the outermost one.
[[nodiscard]] Findings<AppIdentity> launchAgentIdentities(const Folders& folders);

// Every identity the orphan scan treats as installed, duplicates kept: the
// applications of the default folders and "/System/Applications", what they
// embed, the plug-ins and the launch jobs' applications. `stop` is checked
// before each folder is listed: a search stopped before its end answers
// `Stopped`.
[[nodiscard]] tl::expected<Findings<AppIdentity>, Stopped>
orphanClaimants(const Locations& locations, const std::stop_token& stop = {});

} // namespace dustwick::AppInventory
