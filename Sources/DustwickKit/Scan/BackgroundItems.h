// SPDX-License-Identifier: MIT
#pragma once

#include "Model/BackgroundItem.h"
#include "Model/StaleBackgroundItem.h"
#include "Platform/SystemTools.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the dump of the system's database of login items and background
// services ("sfltool dumpbtm") and finds the entries whose program is gone.
// No state; every operation is synchronous and may run on any thread.
namespace dustwick::BackgroundItems {

// The entries of the dump's sections for user `uid` and for the user ids 0
// and -2, and of any records before the first section header, in dump order;
// nothing is sorted or de-duplicated. Entries without an identifier or a
// name, and the developer records, are left out.
//
// An entry's `url` is read from its "URL" field: a "file://" URL (local
// host only) gives its path, percent escapes decoded and standardized; a
// value starting with "/" is taken as a plain path, standardized; any other
// value is a path relative to the URL of the entry named by "Parent
// Identifier", percent-decoded when it decodes, joined and standardized.
// A parent's URL must itself be absolute: parents are never followed further.
// A URL that does not parse, is not valid UTF-8, holds a NUL or has no parent
// to stand on gives no `url`.
//
// Any text gives a result, never a failure: lines that do not fit are
// ignored, and a section header whose user id is not a decimal integer in
// the 64-bit range turns its section off. Text that is not valid UTF-8 is
// read with each bad byte as U+FFFD in the strings of the result.
[[nodiscard]] std::vector<BackgroundItem> parse(std::string_view dump, std::int64_t uid);

// The entries of `items` (in their order) whose program is gone: those whose
// `url` lies inside the Trash folder (`appInTrash`, or `appMissing` when
// nothing exists there any more) and those whose `url` names nothing that
// exists (`appMissing`). Entries without a `url` are never stale. `trash` is
// the user's Trash folder (`Locations::trashFolder`); a URL equal to it is
// outside it. Reads the file system (existence, links followed).
[[nodiscard]] std::vector<StaleBackgroundItem> stale(const std::vector<BackgroundItem>& items,
                                                     const std::filesystem::path& trash);

// Runs `tool` with the one argument "dumpbtm" in this process and answers
// what it printed. Nothing when the tool cannot be started, exits with a
// non-zero status, prints nothing or prints text that is not valid UTF-8.
// The database is readable only with the daemon's rights; the application
// asks the daemon instead.
[[nodiscard]] std::optional<std::string>
readDatabase(const std::filesystem::path& tool = std::filesystem::path(SystemTools::sfltool));

// The user on whose behalf the process runs under sudo: the "SUDO_UID" entry
// of `environment` when it is a decimal integer (an optional leading sign
// allowed, within 64 bits), else the process's real user id.
[[nodiscard]] std::int64_t callerUID(const std::map<std::string, std::string>& environment);

} // namespace dustwick::BackgroundItems
