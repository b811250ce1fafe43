// SPDX-License-Identifier: MIT
#pragma once

#include "Model/CaskInstall.h"
#include "Platform/Locations.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Applications installed as Homebrew casks, read from the Caskroom folders
// ("<Caskroom>/<token>/<version>/<Name>.app"). Reads only, never runs
// Homebrew, reports nothing: what cannot be read is skipped. No state; any
// thread.
namespace dustwick::Homebrew {

using Folders = std::vector<std::filesystem::path>;

// Of "/opt/homebrew/Caskroom" and "/usr/local/Caskroom" (under the system
// root of `locations`), in that order, those where something exists.
[[nodiscard]] Folders caskroomRoots(const Locations& locations);

// The casks in `roots` (usually `caskroomRoots`) with at least one entry
// named "….app" in one of their version folders, sorted by token (a stable
// sort: a token found in both Caskroom folders gives two entries, in the
// folders' order). Hidden entries are skipped at every level; a Caskroom,
// token or version folder that cannot be listed counts as empty.
[[nodiscard]] std::vector<CaskInstall> installedCasks(const Folders& roots);

// The token of the first of `casks` whose `appNames` holds `name` exactly
// (letter case included); nothing when none does.
[[nodiscard]] std::optional<std::string> caskToken(std::string_view name,
                                                   const std::vector<CaskInstall>& casks);

} // namespace dustwick::Homebrew
