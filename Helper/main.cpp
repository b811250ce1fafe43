// SPDX-License-Identifier: MIT
// The privileged helper daemon, dev.fenmoor.dustwick.helper. Runs as root,
// started by systemd when a client connects to its socket (or by hand, when
// it binds the socket itself). Takes no arguments and reads no
// configuration: everything it trusts is compiled in.
//
// Threat model. Any local process can connect: the socket is mode 0666.
// - A root client is refused outright (nothing to gain, and items must never
//   be handed to root).
// - A client whose process does not run an installed Dustwick program (root
//   owned, writable by nobody else) gets no reply. This only raises the bar:
//   a process can connect and then run an allowed program, so it is not
//   authorisation.
// - Authorisation is the administrator check: only users in "sudo", "wheel"
//   or "admin" may have system items moved or read every user's startup
//   items. Everybody else learns only that they are not an administrator.
// - What an administrator can ask is narrow: files and folders directly in
//   seven fixed folders, moved into their own Trash and re-owned without
//   following any link in a last component, never replacing an entry of the
//   Trash. Only what nothing outside the moved item reaches is handed over:
//   nothing on another mount, no file that has a second name.
// - Malformed or oversized requests close their connection. A client has
//   10 s to send its whole request and 10 s to take in its reply; at most
//   16 connections are served at once, at most 4 of them one user's.
// - The daemon does not linger: it ends 1 s after a trash or read request,
//   and 10 s after its start or its last connection whatever was asked; the
//   service unit's RuntimeMaxSec= ends it in any case.
// What remains: an administrator could do all of this with sudo anyway;
// local users can keep the daemon busy (not harmful beyond delay: four users
// together can fill every slot, 10 s at a time); the client knows the daemon
// only as "root behind a root-reserved folder", not as this program (under
// socket activation the socket's credentials are systemd's).
#include "Helper/HelperListener.h"
#include "Helper/HelperServiceConfiguration.h"
#include "Helper/ListenerDelegate.h"
#include "Protocol/HelperProtocol.h"

#include <filesystem>
#include <utility>

int main() {
    using namespace dustwick;
    ListenerDelegate delegate({std::filesystem::path(HelperConstants::installedApplication),
                               std::filesystem::path(HelperConstants::installedCommandLineTool)});
    return HelperListener::start(HelperConstants::socketPath, std::move(delegate),
                                 HelperServiceConfiguration::production(),
                                 HelperListener::Limits{});
}
