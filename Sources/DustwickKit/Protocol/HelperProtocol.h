// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/SystemLibrary.h"
#include "Platform/SystemTools.h"
#include "Protocol/HelperReply.h"
#include "Protocol/HelperRequest.h"
#include "Protocol/TrashMessage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Values compiled into the application, the command-line tool and the daemon
// alike, so that both ends of the helper socket agree on them.
namespace dustwick::HelperConstants {

// The daemon's name: its executable, its service units and its socket carry it.
inline constexpr std::string_view machServiceName = "dev.fenmoor.dustwick.helper";
// The file name under which the daemon's service description is registered.
inline constexpr std::string_view plistName = "dev.fenmoor.dustwick.helper.plist";
// The interface version the daemon reports.
inline constexpr std::string_view version = "3";
// The one folder whose application bundles (direct children named "*.app")
// the daemon moves.
inline constexpr std::string_view applicationsRoot = "/Applications";
// The system Library folders whose direct children the daemon moves: those
// the leftover scanner searches.
inline constexpr const auto& allowedLibraryRoots = SystemLibrary::leftoverFolders;

// The Unix stream socket the daemon listens on (systemd's socket unit creates
// it; a daemon started by hand binds it itself).
inline constexpr std::string_view socketPath = "/run/dev.fenmoor.dustwick.helper.socket";

// The system tool whose output is the background-task database dump.
inline constexpr std::string_view backgroundTaskTool = SystemTools::sfltool;

// Where the package installs the two programs the daemon serves. Build
// settings (DUSTWICK_INSTALLED_APP and DUSTWICK_INSTALLED_CLI in CMake).
extern const std::string_view installedApplication;
extern const std::string_view installedCommandLineTool;

} // namespace dustwick::HelperConstants

// The helper's wire format. One request per connection, one reply, then the
// connection closes. Each message is a frame (see HelperFrame) whose payload
// is a JSON document:
//   request  {"selector": "<selector>", "arguments": [...]}
//   reply    {"reply": <value>}
// The selectors are "versionWithReply:" (no arguments, reply a string),
// "trashSystemItemsWithPaths:reply:" (one argument, an array of strings;
// reply an object of strings) and "readBackgroundItemsWithReply:" (no
// arguments; reply a string or null). Nothing else is ever accepted.
// All functions are pure and thread-safe; none throws.
namespace dustwick::HelperProtocol {

// Payload limits: a request over `maximumRequestSize` is refused before its
// payload is read; a reply may be up to `maximumReplySize` (a dump of every
// user's startup items).
inline constexpr std::size_t maximumRequestSize = std::size_t{1} << 20;
inline constexpr std::size_t maximumReplySize = std::size_t{64} << 20;

// The messages of a trash reply, one per path that was not moved cleanly
// (besides the reasons of a fault of the Trash, `TrashFault::reason`).
inline constexpr std::string_view outsideAllowedLocationsMessage =
    "outside the allowed system locations";
inline constexpr std::string_view cannotOpenPrefix = "cannot open "; // + the parent's path
inline constexpr std::string_view notRegularFileOrDirectoryMessage =
    "not a regular file or directory";
inline constexpr std::string_view partlyHandedOverPrefix = "moved to the Trash; "; // + count
inline constexpr std::string_view partlyHandedOverSuffix = " items still owned by root";
inline constexpr std::string_view notAdministratorMessage =
    "the calling user is not an administrator";
// The system's authority (polkit) did not authorize the move, answered for
// every path of the request alike, each message beginning with
// `notAuthorizedPrefix`: the rules said no or the password was wrong; the
// password dialog was dismissed; no authentication agent was there to ask
// for a password; the authority did not answer, or not in time.
inline constexpr std::string_view notAuthorizedPrefix = "not authorized: ";
inline constexpr std::string_view notAuthorizedMessage =
    "not authorized: no administrator's password was accepted";
inline constexpr std::string_view authenticationDismissedMessage =
    "not authorized: the request for an administrator's password was dismissed";
inline constexpr std::string_view noAuthenticationAgentMessage =
    "not authorized: no authentication agent could ask for an administrator's password";
inline constexpr std::string_view noAuthorityMessage =
    "not authorized: the system's authorization service (polkit) did not answer";
// The client's own message for every path when no reply arrives.
inline constexpr std::string_view connectionFailedMessage = "helper connection failed";

// The message for an item moved into the Trash with `stillOwnedByRoot` items
// inside that could not be handed over to the caller.
[[nodiscard]] std::string partlyHandedOverMessage(std::int64_t stillOwnedByRoot);

// What a message of a trash reply says; `other` for any text that is none of
// the above, or only resembles one (a count that is no number, more text
// around a known one). Only `partlyHandedOver` means the item is in the
// Trash.
[[nodiscard]] TrashMessage readTrashMessage(std::string_view message);

// The JSON text of `request`; nothing when a path is not valid UTF-8 (JSON
// cannot carry it).
[[nodiscard]] std::optional<std::string> encodeRequest(const HelperRequest& request);

// The request in `payload`; nothing unless it is exactly one of the three
// forms above: an object with the members "selector" and "arguments" and no
// other, a known selector, and arguments of the selector's count and types.
[[nodiscard]] std::optional<HelperRequest> decodeRequest(std::string_view payload);

// The JSON text of `reply`; nothing when a string in it is not valid UTF-8.
[[nodiscard]] std::optional<std::string> encodeReply(const HelperReply& reply);

// The reply to a request of `method` in `payload`; nothing unless it is an
// object with the one member "reply" whose value has the method's type.
[[nodiscard]] std::optional<HelperReply> decodeReply(HelperRequest::Method method,
                                                     std::string_view payload);

} // namespace dustwick::HelperProtocol
