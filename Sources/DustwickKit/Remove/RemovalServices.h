// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Locations.h"
#include "Protocol/HelperProtocol.h"
#include "Remove/HelperEndpoint.h"
#include "Remove/TrashedItem.h"
#include "Remove/Trasher.h"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dustwick {

// Everything a removal reaches outside itself, handed in as one value so
// that the window and the command line remove alike and tests substitute
// any part. A value: copy it into the thread that removes. Every function
// must be set (the constructor sets them all) and callable from that thread.
struct RemovalServices {
    using TrashOperation =
        std::function<tl::expected<TrashedItem, TrashFailure>(const std::filesystem::path&)>;
    using TrashSystemItemsOperation = std::function<std::map<std::string, std::string>(
        const std::vector<std::filesystem::path>&)>;
    using ReadBackgroundItemsOperation = std::function<std::optional<std::string>()>;
    using WritabilityTest = std::function<bool(const std::filesystem::path&)>;

    // The system root, by which system items are told from the user's, and
    // the launchctl tool that unloads launch jobs.
    Locations locations;
    // Moves an item the user may move into the Trash (`Trasher::moveToTrash`).
    TrashOperation trash;
    // The daemon's trash call in its fallback form: the paths it did not
    // move cleanly, each with its message (`HelperCalls::trashSystemItems`).
    TrashSystemItemsOperation trashSystemItems;
    // The daemon's dump of the startup-item database, nothing when there is
    // none (`HelperCalls::readBackgroundItems`).
    ReadBackgroundItemsOperation readBackgroundItems;
    // Whether the daemon is registered and enabled; when it is not, it is
    // never called.
    bool isHelperEnabled = false;
    // The system root under which the daemon moves items, and whether it
    // serves this program (HelperEndpoint). A removal under another root,
    // or a program it does not serve, never calls it, enabled or not.
    std::filesystem::path helperSystemRoot{"/"};
    bool isServedByHelper = true;
    // Whether the user may write a path (`FileManager::isWritable`).
    WritabilityTest isWritable;
    // The user whose section of the startup-item dump is read.
    std::int64_t uid = 0;

    // The platform's own services: `Trasher::moveToTrash` with `where`, the daemon
    // `helper`, the file manager's writability test and the real user id of
    // this process. The default trash keeps the locations given here;
    // changing `locations` afterwards does not change where it moves.
    RemovalServices(const Locations& where, bool helperEnabled,
                    const HelperEndpoint& helper = HelperEndpoint::installed());
};

} // namespace dustwick
