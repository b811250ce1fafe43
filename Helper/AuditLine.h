// SPDX-License-Identifier: MIT
#pragma once

#include "Protocol/HelperReply.h"

#include <tl/expected.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The daemon's audit trail: one line on standard error for each connection
// it serves or refuses, which systemd hands to the journal. A line names the
// client (user id, process id, program) and what it asked and got: the paths
// it named with what became of each, the size of a dump. Never anything read
// from a file: no dump, no file contents. Text a client chose (its paths) is
// quoted so that each line stays one line whatever the client sends. The
// parts are pure and thread-safe; `write` may be called from any thread.
namespace dustwick::AuditLine {

// `text` between single quotes, with the quote, the backslash and control
// characters written as escapes ("\'", "\\", "\n", "\x1b").
std::string quoted(std::string_view text);

// "uid 1000 pid 4242 '/usr/bin/dustwick-cli'".
std::string client(uid_t uid, pid_t pid, std::string_view program);

// "version: 3".
std::string version(std::string_view version);

// "trash 2 items: '/a' moved; '/b' not a regular file or directory": each of
// `paths` in order, with its message in `messages` (the trash reply) or
// "moved" when it has none.
std::string trash(const std::vector<std::string>& paths, const HelperReply::Dictionary& messages);

// "read startup items: 1234 bytes" for a dump of that size, or
// "read startup items: none (WHY)" when there was none to give.
std::string backgroundItems(const tl::expected<std::size_t, std::string>& dumpSize);

// Writes `line` and a line feed to standard error with one write, so that
// the lines of connections served at the same time never mix.
void write(std::string_view line);

} // namespace dustwick::AuditLine
