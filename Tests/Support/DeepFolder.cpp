// SPDX-License-Identifier: MIT
#include "Support/DeepFolder.h"

#include "Platform/FileDescriptor.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dustwick::test {
namespace {

// O_NOFOLLOW makes each open fail on a symbolic link where a folder is expected.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

DeepFolder::DeepFolder(std::filesystem::path parent, std::string name, std::size_t levels)
    : m_parent(std::move(parent)), m_name(std::move(name)) {
    // Each level is made and opened relative to the previous descriptor, so no call sees more than
    // one name. If a level fails, those already made remain, since a destructor does not run for a
    // constructor that throws.
    FileDescriptor current(::open(m_parent.c_str(), folderFlags));
    for (std::size_t level = 1; level <= levels; ++level) {
        if (!current.isValid() || ::mkdirat(current.get(), m_name.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make level " + std::to_string(level));
        current = FileDescriptor(::openat(current.get(), m_name.c_str(), folderFlags));
    }
}

DeepFolder::~DeepFolder() {
    const FileDescriptor parent(::open(m_parent.c_str(), folderFlags));
    std::string top = m_name;
    // Each step renames top's only child up beside it as ".deep-folder-N", removes the now-empty
    // top and goes on with the renamed child; the loop ends when a top cannot be opened or had no
    // child to move.
    for (std::size_t step = 0;; ++step) {
        FileDescriptor folder(::openat(parent.get(), top.c_str(), folderFlags));
        if (!folder.isValid())
            return;
        const std::string next = ".deep-folder-" + std::to_string(step);
        const bool hadChild =
            ::renameat(folder.get(), m_name.c_str(), parent.get(), next.c_str()) == 0;
        folder.reset();
        ::unlinkat(parent.get(), top.c_str(), AT_REMOVEDIR);
        if (!hadChild)
            return;
        top = next;
    }
}

// Level 0 gives the parent itself; level 2 gives parent/name/name.
std::filesystem::path DeepFolder::pathAt(std::size_t level) const {
    std::string path = m_parent.native();
    for (std::size_t i = 0; i < level; ++i)
        path += "/" + m_name;
    return path;
}

} // namespace dustwick::test
