// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/TrashedItem.h"

#include <optional>
#include <string>
#include <string_view>

namespace dustwick {

// What putting back did with one item of a removal record. A plain value.
struct PutBackItem {
    enum class Result {
        putBack,      // back at its place
        wouldPutBack, // a dry run found it in the Trash and its place free
        gone,         // the Trash no longer holds it (emptied, moved, or another item by its name)
        placeTaken,   // something else is at its place now; nothing was overwritten
        systemItem,   // moved by the helper with system rights: left for an administrator
        failed,       // it could not be moved back; `error` says why
    };

    TrashedItem item;
    Result result = Result::failed;
    // Why it was not put back, for `placeTaken` and `failed`; nothing else.
    std::optional<std::string> error;

    // The result's name in documents: "putBack", "wouldPutBack", "gone",
    // "placeTaken", "systemItem", "failed".
    [[nodiscard]] static std::string_view name(Result result);

    // Whether the item is back, or a dry run found it could be.
    [[nodiscard]] bool isPutBack() const {
        return result == Result::putBack || result == Result::wouldPutBack;
    }

    friend bool operator==(const PutBackItem&, const PutBackItem&) = default;
};

} // namespace dustwick
