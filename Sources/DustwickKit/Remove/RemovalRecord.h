// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/TrashedItem.h"

#include <tl/expected.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {

// What one removal moved to the Trash, as the removal journal keeps it: one
// JSON document per removal (`json`), read back by `fromJson`. A plain
// value.
struct RemovalRecord {
    // The version of the document's layout; a document of another version
    // is not read.
    static constexpr int format = 1;

    // The record's name in the journal (its file's name without ".json"):
    // the time and a random tail, so that names sort by time.
    std::string id;
    // When the removal ended, in whole seconds.
    std::chrono::sys_seconds time;
    // What was removed: the application's name, or the screen or command
    // that removed (`RemovalRecord::orphansWhat` ...).
    std::string what;
    // The removed application's identifier; nothing for other removals.
    std::optional<std::string> bundleID;
    // The items that reached the Trash, in the order they moved.
    std::vector<TrashedItem> items;

    // The `what` of the removals that remove no application.
    static constexpr std::string_view orphansWhat = "Orphaned leftovers";
    static constexpr std::string_view cachesWhat = "Developer caches";
    static constexpr std::string_view trashCommandWhat = "dustwick-cli trash";

    // `time` in ISO 8601, UTC: "2025-06-12T10:15:30Z".
    [[nodiscard]] std::string isoTime() const;

    // The document: {"format", "time", "what", "bundleID", "items": [{"path",
    // "trashedPath", "device", "inode", "changeTime", "throughHelper",
    // "launchAgent"}]}.
    // A path is a string when it is valid UTF-8, else {"hex": its bytes in
    // hexadecimal}, so that any file name is kept exactly.
    [[nodiscard]] std::string json() const;

    // The record `id` whose document is `text`; fails with a sentence saying
    // what is wrong (not JSON, another format, a member missing or of the
    // wrong type). Pure.
    [[nodiscard]] static tl::expected<RemovalRecord, std::string> fromJson(std::string id,
                                                                           std::string_view text);

    friend bool operator==(const RemovalRecord&, const RemovalRecord&) = default;
};

} // namespace dustwick
