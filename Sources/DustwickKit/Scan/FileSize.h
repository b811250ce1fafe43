// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/FileManager.h"
#include "Platform/Stopped.h"
#include "Scan/ScanOptions.h"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// How much disk space a file or a folder tree occupies, and the text shown
// for a byte count. Stateless.
namespace dustwick::FileSize {

// The space allocated on disk for `url` and, for a folder, everything below
// it:
// - an item whose properties cannot be read (missing, no permission on the
//   way): reported to `onError` with the item, answers nothing;
// - a regular file or a symbolic link: its own allocated size (a link is
//   never followed);
// - any other item that is not a folder (socket, device, pipe): 0;
// - a folder that cannot be opened and listed at all: reported with Cocoa
//   error 256 (no underlying error), answers nothing;
// - a folder: the sum over the regular files and links below it, hidden
//   ones and package contents included, links never followed. The folders'
//   own blocks are not counted, and a file with two names (a hard link) is
//   counted twice. A descendant that cannot be read or listed is reported
//   with its own error and left out: the answer is then the sum of the rest.
//
// Synchronous. A large folder may be measured by as many threads as
// `options.threads` allows (helpers started for this call and ended before
// it returns); `onError` is called only on the caller's thread, after the
// walk, in path order. `options.progress` hears the items below `url` as
// they are visited, now and then rather than for each one. A measurement
// asked to stop answers `Stopped` and reports nothing to `onError`.
[[nodiscard]] tl::expected<std::optional<std::int64_t>, Stopped>
allocatedSize(const std::filesystem::path& url, const ErrorHandler& onError = {},
              const ScanOptions& options = {});

// The Finder's text for a byte count (file style): "Zero KB", "1 byte",
// "999 bytes", "1 KB", "12.3 MB", "1.23 GB", ... Every value is formatted as
// it is, 0 and negative ones included.
[[nodiscard]] std::string format(std::int64_t bytes);

} // namespace dustwick::FileSize
