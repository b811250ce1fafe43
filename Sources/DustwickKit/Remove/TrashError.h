// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>

namespace dustwick {

// The refusal `Trasher::trash` answers on its own account, before anything is
// touched. It carries no user-facing text; `Trasher::localizedDescription`
// words it.
struct TrashError {
    enum class Case {
        protectedPath, // the item is one of the folders that are never moved
    };

    Case kind = Case::protectedPath;
    // The refused item's path exactly as the caller gave it (not resolved).
    std::string path;

    static TrashError protectedPath(std::string path) {
        return {Case::protectedPath, std::move(path)};
    }

    friend bool operator==(const TrashError&, const TrashError&) = default;
};

} // namespace dustwick
