// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Locations.h"
#include "Remove/RemovalOutcome.h"
#include "Remove/RemovalRefusal.h"
#include "Remove/RemovalServices.h"
#include "Scan/ScanResult.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Moving an application and its selected leftovers to the Trash, as the
// window and the command line both do it, so that they can never disagree
// about a removal. A removal runs in this order:
//
//   1. `refusal`, before anything moves;
//   2. `moveSelected`: the system items, the user items, the bundle;
//   3. when the bundle moved: `startupLeftoverNote`, then `summary`;
//   4. in every case `removalError` of the failures' lines.
//
// Nothing is ever deleted: every removal is a move to the Trash. Stateless
// and synchronous; each operation may run on any thread and blocks it on
// the file system, launchctl and the daemon.
namespace dustwick::RemovalFlow {

// The texts of a removal.
inline constexpr std::string_view appleApplicationMessage = "Apple applications cannot be removed.";
inline constexpr std::string_view runningSuffix = " is running. Quit it first."; // after the name
inline constexpr std::string_view notApplicationBundleSuffix = // after the file's name
    " is not an application bundle.";
inline constexpr std::string_view bundleInsideInfix = " lies inside "; // after the bundle's name
inline constexpr std::string_view bundleInsideSuffix =                 // after the leftover's name
    ", which is selected: moving it would move the application too.";
inline constexpr std::string_view startupEntryNote =
    "Its startup-item entry stays in System Settings \u2014 the switch is under Login Items.";

// Why the removal of `scan` must not start, or nothing when it may: every
// reason, known before the first move, for which the removal would leave
// the application while its leftovers went, or take what was not asked
// for. In this order:
//   1. Apple's own applications (`InstalledApp::isAppleApp`), with
//      `appleApplicationMessage`;
//   2. a bundle URL whose last component does not have the extension "app"
//      (`FilePath::pathExtension`), which is no application bundle, with
//      FILE + `notApplicationBundleSuffix`;
//   3. a bundle URL that is a symbolic link, which is never moved (see
//      `moveSelected`), with the line of the failure `moveSelected` would
//      note for it (`RemovalFailure::Reason::linkedBundle`);
//   4. a bundle that is a protected folder (`Trasher::isProtected` for
//      `locations`), with "FILE: " and the refusal's description;
//   5. a bundle that is not selected while a selected leftover holds it
//      (`ScanResult::bundleContainer`), which would take the application
//      with it, with FILE +
//      `bundleInsideInfix` + the leftover's last component +
//      `bundleInsideSuffix`;
//   6. an application whose bundle is selected while `runningBundleIDs` holds
//      its identifier, with its name followed by `runningSuffix`: the caller
//      then marks the scan `isAppRunning`. A running application whose
//      bundle is not selected may have its leftovers removed.
// The bundle of 3. and 4. never moves, so those are refused whether or not
// it is selected: no leftover of such an application goes while it stays.
// FILE is the bundle URL's last component. Reads the file system (the
// bundle's own entry, and the links `Trasher::isProtected` follows).
[[nodiscard]] std::optional<RemovalRefusal> refusal(const ScanResult& scan,
                                                    const std::set<std::string>& runningBundleIDs,
                                                    const Locations& locations);

// Moves what `scan` selects to the Trash and answers what happened. The
// planned count and size are taken first; then, in order:
//
//   1. System items: the selected leftovers inside the system's Library
//      folder (`LeftoverCatalog::isSystemPath`), in the order of `items`.
//      With the daemon enabled they go to it in one call; an item it has no
//      message for moved, an item with a message is a failure carrying the
//      message and stays, except that a message saying the item moved but
//      was not handed over completely (`TrashMessage::partlyHandedOver`)
//      counts it as moved and is still a failure. A refusal of the system's
//      authority (`TrashMessage::notAuthorized`, `noAuthenticationAgent`)
//      is the daemon's answer for every path alike: each item is a
//      `notAuthorized` failure, put last (see below), and the want of an
//      agent sets `needsAuthenticationAgent`. Without the daemon
//      nothing is asked and each is a `helperNotEnabled` failure. Nor is
//      anything asked of a daemon that cannot take them, enabled or not
//      (`helperRefusal`): then each is a `systemItemNotForHelper` failure
//      with the reason why.
//   2. User items: every other selected leftover, in order. A launch agent
//      that was loaded when scanned and belongs to the application (its
//      label by `LaunchAgents::belongsTo`, or, for an item the extended
//      rules added, by the `rule` that added it) is unloaded first, whatever
//      launchctl answers; then the item goes to `services.trash`. A failure
//      is `notMoved` with the error's description
//      (`Trasher::localizedDescription`), and the item stays.
//   3. The bundle, when selected. A bundle inside a selected leftover
//      (`ScanResult::bundleContainer`) went with it when that leftover
//      moved: it counts as moved but is not listed again in `movedURLs`,
//      so the removal reports and counts it once; when the leftover did not
//      move, the bundle is moved on its own as below. A bundle whose URL is
//      a symbolic link (an
//      application linked into an Applications folder from elsewhere, whose
//      target belongs to whoever put it there) is neither moved nor
//      followed: the link and its target stay, the failure is
//      `linkedBundle` with where it leads (the link's resolved absolute
//      path, or its text when it leads nowhere), and neither permission
//      flag is set. Any other bundle goes
//      to `services.trash`. When that fails and the daemon is enabled and
//      can take it, the daemon is asked and its message read as for a
//      system item; when the authority already refused the system items,
//      the daemon is not asked again (it would only ask for the password
//      again) and the bundle is refused alike. Otherwise a refused
//      permission sets `needsAppManagement`
//      when the user may write both the bundle and its folder; else, with a
//      daemon that cannot take it, a `bundleNotForHelper` failure with the
//      reason why, and `needsHelper` without a failure when it only is not
//      enabled. Any other failure is `notMoved` with the error's
//      description.
//
// The authority's refusals come after all other failures, so that the items
// it refused alike share one line. The failures' lines are
// `RemovalFailure::lines`. Each URL is handled once, however many entries
// carry it, and leaves the scan with all of them when it moves. A failure never stops the removal.
// Items that were not selected are never touched.
[[nodiscard]] RemovalOutcome moveSelected(ScanResult scan, const RemovalServices& services);

// Why the daemon of `services` cannot take this removal's items, whether it
// is enabled or not, as a clause: the removal's system root is not the one
// it serves ("the Dustwick helper works only under the system root /, not
// under ROOT"), or it does not serve this program
// (HelperEndpoint::notServedReason). Nothing when it can. Pure.
[[nodiscard]] std::optional<std::string> helperRefusal(const RemovalServices& services);

// The note that the application with `bundleID` leaves a startup-item
// entry behind (`startupEntryNote`), or nothing. Nothing, without asking,
// when the daemon is not enabled or does not serve this program; nothing when it gives no dump or
// the dump (`BackgroundItems::parse` for `services.uid`) has no entry of the application. An
// entry's identifier is taken without everything up to and including its first full stop; the entry
// is the application's when that equals the bundle identifier or starts with it and a full stop, or
// when its parent's identifier, taken the same way, equals it, letter case ignored. Every such
// entry's launch job (labelled with its identifier taken that way) is unloaded, in the dump's
// order, whatever launchctl answers.
[[nodiscard]] std::optional<std::string> startupLeftoverNote(std::string_view bundleID,
                                                             const RemovalServices& services);

// The note of a removal whose bundle moved: NAME + " moved to the Trash — "
// + the number of items that really moved + " items, " + the size of what
// really moved (`movedSize`, `FileSize::format`) + ".", then a space and
// `startupNote` when given. What stayed behind counts in neither.
[[nodiscard]] std::string summary(const RemovalOutcome& outcome,
                                  const std::optional<std::string>& startupNote);

// The error to show for `failureLines`: the lines joined with line feeds;
// nothing when there are none.
[[nodiscard]] std::optional<std::string> removalError(const std::vector<std::string>& failureLines);

} // namespace dustwick::RemovalFlow
