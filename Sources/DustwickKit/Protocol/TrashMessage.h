// SPDX-License-Identifier: MIT
#pragma once

namespace dustwick {

// What the daemon's message for one path of a trash reply says
// (`HelperProtocol::readTrashMessage`). The reply carries the words that
// HelperProtocol lists, which the client shows as they are.
enum class TrashMessage {
    outsideAllowedLocations,   // not a direct child of an allowed folder
    cannotOpenFolder,          // the folder holding it could not be opened
    notRegularFileOrDirectory, // a link, a FIFO, a socket or a device node
    partlyHandedOver,          // in the Trash, but items inside still belong to root
    notAdministrator,          // the caller may not have system items moved
    notAuthorized,             // the system's authority refused the request
    noAuthenticationAgent,     // ... for want of an agent to ask for the password
    connectionFailed,          // the client's own: no reply arrived
    other,                     // anything else: a fault of the Trash, a system error
};

} // namespace dustwick
