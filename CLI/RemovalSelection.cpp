// SPDX-License-Identifier: MIT
#include "CLI/RemovalSelection.h"

#include "CLI/Diagnostics.h"
#include "Platform/FilePath.h"

#include <filesystem>
#include <system_error>

namespace dustwick::cli {

namespace {

namespace fs = std::filesystem;

// Sets the mark of every leftover of `scan` at `argument` (given to
// `option`); the message when there is none.
tl::expected<void, std::string> mark(ScanResult& scan, const std::string& option,
                                     const std::string& argument, bool selected) {
    // An empty name would be taken as the working folder itself.
    if (argument.empty())
        return tl::unexpected(option + " '' names no leftover in the plan");
    std::error_code error;
    const fs::path absolute = fs::absolute(argument, error);
    if (error)
        return tl::unexpected(option + " " + Diagnostics::quoted(argument) +
                              ": the working folder cannot be read: " + error.message());
    // Compared by their text alone: a link is an item of its own, and
    // following it could let the name of one item select another.
    const fs::path wanted = FilePath::standardized(absolute);
    bool found = false;
    for (auto& row : scan.items) {
        if (FilePath::standardized(row.id()) == wanted) {
            row.isSelected = selected;
            found = true;
        }
    }
    if (found)
        return {};
    // Named as read, so that a relative path shows where it led.
    const std::string given = option + " " + Diagnostics::quoted(wanted.native());
    if (FilePath::standardized(scan.app.bundleURL) == wanted)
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
    if (!only.empty()) {
        for (auto& row : scan.items)
            row.isSelected = false;
        scan.appBundleSelected = true;
        for (const auto& path : only) {
            if (auto marked = mark(scan, "--only", path, true); !marked)
                return tl::unexpected(std::move(marked.error()));
        }
    }
    for (const auto& path : except) {
        if (auto marked = mark(scan, "--except", path, false); !marked)
            return tl::unexpected(std::move(marked.error()));
    }
    if (keepApp)
        scan.appBundleSelected = false;
    return scan;
}

} // namespace dustwick::cli
