// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/TrashFault.h"

#include <string>
#include <utility>

namespace dustwick {

// The refusals `Trasher::moveToTrash` answers on its own account: a protected
// folder, refused before anything is touched, or a Trash that cannot take
// the item, which then stays where it was. It carries no user-facing text;
// `Trasher::localizedDescription` words it.
struct TrashError {
    enum class Case {
        protectedPath, // the item is one of the folders that are never moved
        trashFault,    // the Trash, not the item, stopped the move: see `fault`
    };

    Case kind = Case::protectedPath;
    // The refused item's path exactly as the caller gave it (not resolved).
    std::string path;
    // What was wrong with the Trash; for `trashFault` only.
    TrashFault fault;

    static TrashError protectedPath(std::string path) {
        return {Case::protectedPath, std::move(path), {}};
    }
    static TrashError trashFault(std::string path, TrashFault fault) {
        return {Case::trashFault, std::move(path), std::move(fault)};
    }

    friend bool operator==(const TrashError&, const TrashError&) = default;
};

} // namespace dustwick
