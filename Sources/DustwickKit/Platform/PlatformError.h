// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace dustwick {

// An error of the platform's file services, shaped like a Foundation error:
// a domain, a code, a one-sentence English description naming the file, and
// an optional underlying error (for file errors, the POSIX error behind them).
// A plain immutable value; copies share the underlying chain.
struct PlatformError {
    enum class Domain { cocoa, posix };

    // Cocoa codes that callers test or that the mapping below produces.
    enum CocoaCode : int {
        fileNoSuchFile = 4,
        fileReadUnknown = 256,
        fileReadNoPermission = 257,
        fileReadInvalidFileName = 258,
        fileReadNoSuchFile = 260,
        fileReadTooLarge = 263,
        fileWriteUnknown = 512,
        fileWriteNoPermission = 513,
        fileWriteInvalidFileName = 514,
        fileWriteFileExists = 516,
        fileWriteOutOfSpace = 640,
        fileWriteVolumeReadOnly = 642,
    };

    Domain domain = Domain::cocoa;
    int code = 0;
    std::string description;
    std::shared_ptr<const PlatformError> underlying;

    // The POSIX error for `errnum`, described by strerror.
    static PlatformError posix(int errnum);
    // A failed read of `path` (listing, opening, reading properties) with the
    // POSIX error `errnum` behind it: ENOENT → 260, EPERM/EACCES → 257,
    // EFBIG → 263, ENAMETOOLONG → 258, anything else (ENOTDIR included) → 256.
    static PlatformError reading(const std::filesystem::path& path, int errnum);
    // A failed write or move of `path`: ENOENT → 4, EPERM/EACCES → 513,
    // ENAMETOOLONG → 514, ENOSPC/EDQUOT → 640, EROFS → 642, EEXIST → 516,
    // anything else → 512.
    static PlatformError writing(const std::filesystem::path& path, int errnum);
    // A Cocoa error with only a code and no underlying error (for example
    // 256 when a folder cannot be enumerated at all).
    static PlatformError cocoa(int code, const std::optional<std::filesystem::path>& path = {});
    // A folder whose contents a walk does not read because it lies more than
    // `levels` folders below where the walk started: Cocoa 256, with no
    // underlying error, "The folder “X” couldn’t be opened because it lies
    // more than N folders deep."
    static PlatformError nestedTooDeeply(const std::filesystem::path& folder, std::size_t levels);

    bool isCocoa(int cocoaCode) const { return domain == Domain::cocoa && code == cocoaCode; }
    bool isPosix(int errnum) const { return domain == Domain::posix && code == errnum; }
    // Whether the item was missing (Cocoa 260 or 4): the one failure after
    // which a folder counts as empty rather than unreadable.
    bool isMissingItem() const { return isCocoa(fileReadNoSuchFile) || isCocoa(fileNoSuchFile); }

    // Equality compares the whole chain by value.
    friend bool operator==(const PlatformError& a, const PlatformError& b);
};

} // namespace dustwick
