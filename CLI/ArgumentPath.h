// SPDX-License-Identifier: MIT
#pragma once

#include <tl/expected.hpp>

#include <filesystem>
#include <string>
#include <string_view>

// The item a path on the command line names. A command resolves a path
// argument once, here, and then reads, compares and moves that one item, so
// that what it shows and what it moves can never be two different items.
namespace dustwick::cli::ArgumentPath {

// The absolute path of the item `argument` names, spelled so that the
// library, which takes paths by their text, reaches the item the system
// would: taken against the working folder; "." components, repeated and
// trailing slashes dropped; every ".." taken as the system takes it, from
// the real folder the path has reached so far, links on the way followed
// ("Folder/link/.." is the folder holding the link's target, never
// "Folder"). The other components keep their spelling, and a link in the
// last component is not followed: the item is the link. Fails with a
// sentence saying why when `argument` is empty, when the working folder
// cannot be read, or when what comes before a ".." is no folder that can be
// reached. Reads the disk only for a "..".
[[nodiscard]] tl::expected<std::filesystem::path, std::string> resolved(std::string_view argument);

// A spelling of the item at the absolute `path` that is the same for every
// spelling of it: the real path of its folder (every link followed)
// followed by its own name, which is taken as it is. Two paths name the same
// item exactly when their keys are equal. `path` itself, standardized, when
// its folder cannot be reached. Reads the disk.
[[nodiscard]] std::filesystem::path itemKey(const std::filesystem::path& path);

} // namespace dustwick::cli::ArgumentPath
