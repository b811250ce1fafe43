// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace dustwick::test {

// A chain of folders, each the only entry of the one above it, deeper than
// any path the system takes whole (PATH_MAX): built and removed relative to
// descriptors, never through its full path, which a TemporaryFolder's
// removal could not reach.
class DeepFolder {
public:
    // Makes `levels` folders named `name`, each inside the one before, the
    // first in `parent`. Throws std::runtime_error when one cannot be made.
    DeepFolder(std::filesystem::path parent, std::string name, std::size_t levels);
    // Removes the chain, from the top, moving each folder's child up beside
    // it first, so that no path ever grows.
    ~DeepFolder();
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // The path of the folder at `level` (1: the first, in `parent`).
    std::filesystem::path pathAt(std::size_t level) const;

private:
    std::filesystem::path m_parent;
    std::string m_name;
};

} // namespace dustwick::test
