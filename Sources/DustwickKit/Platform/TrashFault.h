// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace dustwick {

// Why the Trash, not the item, stopped a move to the Trash. Shared by
// everything that moves items there (the application's own moves and the
// helper daemon's), so that both say the same thing about the same Trash.
struct TrashFault {
    enum class Kind {
        noHome,      // no home folder to hold the Trash (none known, or missing)
        missing,     // the Trash folder does not exist and was not to be created
        isLink,      // the Trash is a symbolic link (dangling or not): never followed
        notFolder,   // the Trash is something other than a folder
        notWritable, // the Trash refuses the move by its permissions
        unreachable, // the Trash cannot be opened or created for another reason
        otherVolume, // the item lies on another volume than the Trash
    };

    Kind kind = Kind::unreachable;
    // The Trash folder, as its home folder was given (links not resolved).
    std::filesystem::path trash;
    // The system's error behind `unreachable`; 0 for the other kinds.
    int errnum = 0;

    // The reason in words, a clause that names the Trash and can follow
    // "because" or stand after a file name and a colon: "the Trash
    // “/Users/ann/.Trash” is a symbolic link, which is never followed".
    [[nodiscard]] std::string reason() const;

    friend bool operator==(const TrashFault&, const TrashFault&) = default;
};

} // namespace dustwick
