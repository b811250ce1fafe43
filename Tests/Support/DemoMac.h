// SPDX-License-Identifier: MIT
#pragma once

#include "Support/MacTree.h"
#include "Support/StartedProgram.h"

#include <filesystem>
#include <memory>
#include <string_view>

// A lived-in Mac for the demo and for the tests that show the program at
// work on a whole machine. Every application, vendor and identifier is
// invented, but for the chat application's identifier (below).
//
// What it holds:
// - thirty-one applications of twenty-eight vendors: most in /Applications,
//   two in a vendor's folder there, one in /Applications/Utilities, four in
//   ~/Applications (one of them in a subfolder); a beta channel installed
//   beside its application; helpers, login items and an XPC service inside
//   some bundles; besides them one of Apple's in /Applications and two in
//   /System/Applications. One application, Sablewood Photo
//   (`extendedBundleID`), leaves files that only the extended matching ties
//   to it: its login item's container, the launch agent that runs the login
//   item and that agent's cache, and a folder named after a component.
//   Every bundle has an icon file of its own (its initial on a colour of its
//   own, AppIcon);
// - a chat application, Parley, whose message history lies in its
//   containers (its identifier is one of the chat rule's, `chatBundleID`);
// - a folder of Ferngrid's that nobody but root can read (`unreadableFolder`);
//   Ferngrid is also a Homebrew cask and has a system-wide preference file;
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
//   nothing, each kind switched on and off.
//
// Nothing runs: `startRunningApplication` starts one application when a
// screen should show it running.
namespace dustwick::test::DemoMac {

// The user id the dump's sections are written for, as on a Mac with one user.
inline constexpr int userID = 501;

// The identifier of the chat application.
std::string_view chatBundleID();

// The application whose detail shows leftovers the extended rules added.
inline constexpr std::string_view extendedBundleID = "com.sablewood.photo";

// The folder that nobody but root can read (mode 0). It shows as
// unreadable only to a process without root's file rights: another user's,
// or root's without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH.
inline constexpr std::string_view unreadableFolder =
    "~/Library/Application Support/Ferngrid/Backups";

// The application `startRunningApplication` starts.
inline constexpr std::string_view runningBundleID = "io.loomspace.desktop";
inline constexpr std::string_view runningApplicationExecutable =
    "/Applications/Loomspace.app/Contents/MacOS/Loomspace";

// Writes the demo Mac into `mac`.
void write(MacTree& mac);

// Copies a stand-in program over Loomspace's executable and answers its
// path. Started with the one argument "infinity", it runs until it is
// stopped, and the platform layer's running applications find it in its
// bundle (`runningBundleID`).
std::filesystem::path placeRunningApplication(const MacTree& mac);

// Places it and starts it as the caller's user; it runs until the returned
// value goes. Throws std::runtime_error when it cannot be started.
std::unique_ptr<StartedProgram> startRunningApplication(const MacTree& mac);

// Where `write` puts the startup-item dump: beside the home folder and the
// system root, in the fixture folder.
std::filesystem::path dumpPath(const MacTree& mac);

// Where `write` puts the demo's launchctl: a shell script that stands in for
// "/bin/launchctl" and never reaches launchd. "print" succeeds for the two
// agents the demo shows loaded (Wrenfield Sync's and Loomspace's updater);
// everything else fails.
std::filesystem::path launchctlPath(const MacTree& mac);

} // namespace dustwick::test::DemoMac
