// SPDX-License-Identifier: MIT
#include "Platform/LinkFreeFolder.h"

#include "Platform/FilePath.h"
#include "Platform/PosixFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dustwick {
namespace {

// One path component that names an entry of the held folder itself, never the folder or its
// parent.
bool isSingleComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A name no other writer picks: the target's name behind a dot, so that a
// listing can tell it from finished files, and a random tail.
std::string temporaryName(const std::string& name) {
    // Twelve hex digits give 16^12 tails; the O_EXCL open in createFile still refuses a name that
    // happens to exist.
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device source;
    std::string tail(12, '0');
    for (char& digit : tail)
        digit = digits[source() % 16];
    return "." + name + "." + tail + ".tmp";
}

// write may take fewer bytes than asked, so it loops from the offset reached; EINTR retries, and a
// zero count counts as failure so the loop cannot spin.
bool writeAll(int descriptor, const std::string& contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t count =
            ::write(descriptor, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

LinkFreeFolder::LinkFreeFolder(FileDescriptor folder, std::filesystem::path path)
    : m_folder(std::move(folder)), m_path(std::move(path)) {}

tl::expected<LinkFreeFolder, int> LinkFreeFolder::open(const std::filesystem::path& folder) {
    auto opened = PosixFiles::openFolderWithoutLinks(folder);
    if (!opened)
        return tl::unexpected(opened.error());
    return LinkFreeFolder(std::move(*opened), folder);
}

tl::expected<LinkFreeFolder, int> LinkFreeFolder::openMaking(const std::filesystem::path& folder,
                                                             const std::filesystem::path& base,
                                                             mode_t mode) {
    // Both paths are standardized first, so "." and ".." cannot carry the target out of base by
    // spelling alone.
    const std::filesystem::path target = FilePath::standardized(folder);
    const std::filesystem::path root = FilePath::standardized(base);
    const std::string& text = target.native();
    const std::string& prefix = root.native() == "/" ? std::string() : root.native();
    // For base "/x", target "/x/a" passes, while "/xa" (no separator after the prefix) and "/x"
    // itself (too short) fail; for base "/" the prefix is empty and "/a" passes.
    if (!target.is_absolute() || !root.is_absolute() || text.size() <= prefix.size() + 1 ||
        !text.starts_with(prefix) || text[prefix.size()] != '/')
        return tl::unexpected(EPERM);
    auto current = PosixFiles::openFolderWithoutLinks(root);
    if (!current)
        return tl::unexpected(current.error());
    // For base "/x" and target "/x/a/b", start is 3, and the walk handles "a" and then "b", each
    // relative to the folder before it.
    std::size_t start = prefix.size() + 1;
    while (start < text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string component = text.substr(start, end - start);
        // EEXIST is accepted because the component may already be there; whether it is a usable
        // folder is left to the open below.
        if (mkdirat(current->get(), component.c_str(), mode) != 0 && errno != EEXIST)
            return tl::unexpected(errno);
        // O_NOFOLLOW: a link put where a folder was made or found is
        // refused, never entered.
        FileDescriptor next(openat(current->get(), component.c_str(), PosixFiles::folderFlags));
        if (!next.isValid()) {
            struct stat status {};
            // errno is saved before fstatat can overwrite it; when the entry turns out to be a
            // link, ELOOP is reported whatever errno the open gave.
            const int error = errno;
            const bool isLink =
                fstatat(current->get(), component.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(status.st_mode);
            return tl::unexpected(isLink ? ELOOP : error);
        }
        *current = std::move(next);
        start = end + 1;
    }
    // The path kept is the standardized target, not the spelling passed in.
    return LinkFreeFolder(std::move(*current), target);
}

tl::expected<bool, int> LinkFreeFolder::holds(const std::string& name) const {
    if (!isSingleComponent(name))
        return tl::unexpected(EINVAL);
    struct stat status {};
    // Without following links, even a dangling link counts as present.
    if (fstatat(m_folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    // Only ENOENT means absent; any other errno, such as EACCES or ENOTDIR, is an error, not a no.
    if (errno == ENOENT)
        return false;
    return tl::unexpected(errno);
}

tl::expected<void, int> LinkFreeFolder::moveIn(const ItemInFolder& item,
                                               const std::string& name) const {
    if (!isSingleComponent(name))
        return tl::unexpected(EINVAL);
    // Both ends are descriptor-relative: the item's folder as it was opened, and this held folder.
    if (PosixFiles::renameWithoutReplacing(item.folder(), item.name().c_str(), m_folder.get(),
                                           name.c_str()) != 0)
        return tl::unexpected(errno);
    return {};
}

tl::expected<void, int> LinkFreeFolder::createFile(const std::string& name,
                                                   const std::string& contents) const {
    if (!isSingleComponent(name))
        return tl::unexpected(EINVAL);
    const std::string temporary = temporaryName(name);
    // O_EXCL with O_NOFOLLOW refuses any existing entry under the temporary name, a link included;
    // the mode is 0600 before the umask.
    FileDescriptor file(openat(m_folder.get(), temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isValid())
        return tl::unexpected(errno);
    // Written and flushed before it gets its name: a reader never finds a
    // file under `name` that is not whole.
    int error = 0;
    if (!writeAll(file.get(), contents) || fsync(file.get()) != 0)
        error = errno != 0 ? errno : EIO;
    else if (PosixFiles::renameWithoutReplacing(m_folder.get(), temporary.c_str(), m_folder.get(),
                                                name.c_str()) != 0)
        error = errno;
    if (error == 0)
        return {};
    // Any failure, including EEXIST from the rename, removes the temporary file; the unlink's own
    // result is ignored.
    unlinkat(m_folder.get(), temporary.c_str(), 0);
    return tl::unexpected(error);
}

tl::expected<std::string, int> LinkFreeFolder::readFile(const std::string& name,
                                                        std::size_t limit) const {
    if (!isSingleComponent(name))
        return tl::unexpected(EINVAL);
    // O_NOFOLLOW makes a link named `name` fail the open instead of being read through.
    FileDescriptor file(openat(m_folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isValid())
        return tl::unexpected(errno);
    std::string contents;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return tl::unexpected(errno);
        if (count == 0)
            return contents;
        contents.append(buffer, static_cast<std::size_t>(count));
        // The limit is checked after each append, so at most limit + 8192 bytes are held before
        // EFBIG; a file of exactly `limit` bytes is returned whole.
        if (contents.size() > limit)
            return tl::unexpected(EFBIG);
    }
}

tl::expected<void, int> LinkFreeFolder::removeFile(const std::string& name) const {
    if (!isSingleComponent(name))
        return tl::unexpected(EINVAL);
    // Flag 0 makes unlinkat refuse a folder; a link is removed itself, not its target.
    if (unlinkat(m_folder.get(), name.c_str(), 0) != 0)
        return tl::unexpected(errno);
    return {};
}

tl::expected<std::vector<std::string>, int> LinkFreeFolder::entryNames() const {
    // A listing of its own: the held descriptor stays the base of the
    // relative calls.
    FileDescriptor listed(openat(m_folder.get(), ".", PosixFiles::folderFlags));
    if (!listed.isValid())
        return tl::unexpected(errno);
    auto entries = PosixFiles::readEntries(listed.get());
    if (!entries)
        return tl::unexpected(entries.error());
    std::vector<std::string> names;
    // Only the names are kept; each is moved out of its entry.
    names.reserve(entries->size());
    for (auto& entry : *entries)
        names.push_back(std::move(entry.name));
    return names;
}

} // namespace dustwick
