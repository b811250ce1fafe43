// SPDX-License-Identifier: MIT
#pragma once

#include "Support/MacTree.h"

#include <filesystem>

// A lived-in Mac for the demo and for the tests that show the program at
// work on a whole machine. Every application, vendor and identifier is
// invented.
//
// What it holds:
// - thirty applications of twenty-seven vendors: most in /Applications, two
//   in a vendor's folder there, one in /Applications/Utilities, four in
//   ~/Applications (one of them in a subfolder); a beta channel installed
//   beside its application; helpers, login items and an XPC service inside
//   some bundles; besides them one of Apple's in /Applications and two in
//   /System/Applications;
// - their leftovers in every Library folder of the user (vendor folders,
//   containers, group containers, ByHost preferences, saved state, web data,
//   logs, launch agents with labels, recent-document lists) and of the system
//   (support folders, caches, preferences, launch agents and daemons, a
//   privileged helper tool);
// - the leftovers of five applications that were removed without them,
//   several of them over a megabyte, two of vendors that still have an
//   application installed, one of an application still in the Trash;
// - developer caches of ten of the thirteen known tools;
// - two Homebrew Caskrooms with five casks, four of them of applications;
// - a launchctl that says which launch agents are loaded;
// - a dump of the startup-item database (as "sfltool dumpbtm" prints it) in
//   which entries of the removed applications point at the Trash or at
//   nothing.
namespace dustwick::test::DemoMac {

// The user id the dump's sections are written for, as on a Mac with one user.
inline constexpr int userID = 501;

// Writes the demo Mac into `mac`.
void write(MacTree& mac);

// Where `write` puts the startup-item dump: beside the home folder and the
// system root, in the fixture folder.
std::filesystem::path dumpPath(const MacTree& mac);

// Where `write` puts the demo's launchctl: a shell script that stands in for
// "/bin/launchctl" and never reaches launchd. "print" succeeds for the two
// agents the demo shows loaded (Wrenfield Sync's and Loomspace's updater);
// everything else fails.
std::filesystem::path launchctlPath(const MacTree& mac);

} // namespace dustwick::test::DemoMac
