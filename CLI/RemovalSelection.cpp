// SPDX-License-Identifier: MIT
#include "CLI/RemovalSelection.h"

#include "CLI/ArgumentPath.h"
#include "CLI/Diagnostics.h"

#include <filesystem>
#include <vector>

namespace dustwick::cli {

namespace {

namespace fs = std::filesystem;

// Where each leftover of `scan` lies, as `ArgumentPath::itemKey` spells it,
// in the order of `items`.
std::vector<fs::path> leftoverKeys(const ScanResult& scan) {
    std::vector<fs::path> keys;
    keys.reserve(scan.items.size());
    for (const auto& row : scan.items)
        keys.push_back(ArgumentPath::itemKey(row.id()));
    return keys;
}

// Sets the mark of every leftover of `scan` at `argument` (given to
// `option`); the message when there is none. `keys` are `leftoverKeys(scan)`.
tl::expected<void, std::string> mark(ScanResult& scan, const std::vector<fs::path>& keys,
                                     const std::string& option, const std::string& argument,
                                     bool selected) {
    // An empty name would be taken as the working folder itself.
    if (argument.empty())
        return tl::unexpected(option + " '' names no leftover in the plan");
    const auto wanted = ArgumentPath::resolved(argument);
    if (!wanted)
        return tl::unexpected(option + " " + Diagnostics::quoted(argument) + ": " + wanted.error());
    // The item the path names, wherever its folder really lies; a link is an
    // item of its own and is not followed, and a name matches only in its
    // own bytes, so that the name of one item can never select another.
    const fs::path wantedKey = ArgumentPath::itemKey(*wanted);
    bool found = false;
    for (std::size_t index = 0; index < scan.items.size(); ++index) {
        if (keys[index] == wantedKey) {
            scan.items[index].isSelected = selected;
            found = true;
        }
    }
    if (found)
        return {};
    // Named as read, so that a relative path shows where it led.
    const std::string given = option + " " + Diagnostics::quoted(wanted->native());
    if (ArgumentPath::itemKey(scan.app.bundleURL) == wantedKey)
        return tl::unexpected(given +
                              " names the application, not a leftover (--keep-app keeps it)");
    return tl::unexpected(given + " names no leftover in the plan");
}

} // namespace

std::optional<std::string> RemovalSelection::conflict() const {
    if (only.empty())
        return std::nullopt;
    if (all)
        return "'--only' cannot be combined with '--all'";
    if (!except.empty())
        return "'--only' cannot be combined with '--except'";
    return std::nullopt;
}

tl::expected<ScanResult, std::string> RemovalSelection::applied(ScanResult scan) const {
    if (all)
        scan.setEverythingSelected(true);
    const std::vector<fs::path> keys =
        only.empty() && except.empty() ? std::vector<fs::path>() : leftoverKeys(scan);
    if (!only.empty()) {
        for (auto& row : scan.items)
            row.isSelected = false;
        scan.appBundleSelected = true;
        for (const auto& path : only) {
            if (auto marked = mark(scan, keys, "--only", path, true); !marked)
                return tl::unexpected(std::move(marked.error()));
        }
    }
    for (const auto& path : except) {
        if (auto marked = mark(scan, keys, "--except", path, false); !marked)
            return tl::unexpected(std::move(marked.error()));
    }
    if (keepApp)
        scan.appBundleSelected = false;
    return scan;
}

} // namespace dustwick::cli
