// SPDX-License-Identifier: MIT
#include "Platform/FolderWalk.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FilePath.h"
#include "Platform/PosixFiles.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <iterator>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace dustwick {
namespace {

// A walk keeps at most this many folder descriptors open at a time; deeper
// folders are reopened from the nearest open ancestor when the walk comes
// back to them. Far below the usual limit of 1024 descriptors per process,
// so that callers running several walks at once stay clear of it.
constexpr std::size_t maximumOpenFolders = 32;

} // namespace

// One folder of the walk: its listing, read in full when the folder was
// opened, and how far the walk has got through it. `folder` is closed while
// the frame is not among the innermost open ones. The frame holds no path of
// its own: a path per frame would cost the square of the depth.
struct FolderWalk::Frame {
    std::string name;           // relative to the parent frame
    std::size_t pathLength = 0; // of the walk's folder path while this frame is innermost
    std::size_t depth = 0;      // 0 for the folder the walk started from
    FileDescriptor folder;
    std::vector<PosixFiles::RawEntry> entries;
    std::size_t next = 0;
    // The folder's identity, to recognise it when it has to be reopened.
    dev_t device = 0;
    ino_t inode = 0;
};

namespace {

// The helpers below are templates over the frame type, which is private to
// the walk.

// The frame of the folder `folder`, open already, named `name` in its parent
// and `depth` folders below the walk's start: its identity (from `status`
// when the caller has just read it from the descriptor) and its listing.
// Fails with the errno of the listing.
template <class FrameType>
tl::expected<FrameType, int> makeFrame(FileDescriptor folder, const struct stat* status,
                                       std::string_view name, std::size_t depth) {
    struct stat own {};
    if (status == nullptr) {
        if (fstat(folder.get(), &own) != 0)
            return tl::unexpected(errno);
        status = &own;
    }
    FrameType frame;
    frame.name = name;
    frame.depth = depth;
    frame.device = status->st_dev;
    frame.inode = status->st_ino;
    auto entries = PosixFiles::readEntries(folder.get());
    if (!entries)
        return tl::unexpected(entries.error());
    frame.entries = std::move(*entries);
    frame.folder = std::move(folder);
    return frame;
}

// Reopens the closed folder of `frames[index]` from the nearest ancestor that
// is still open, one component at a time and never through a link. Fails
// with ENOENT when what is found there is no longer the folder that was
// listed.
template <class FrameType>
int reopen(std::vector<FrameType>& frames, std::size_t index) {
    std::size_t ancestor = index;
    while (!frames[ancestor].folder.isValid())
        --ancestor; // the root frame never closes
    int parent = frames[ancestor].folder.get();
    FileDescriptor current;
    for (std::size_t i = ancestor + 1; i <= index; ++i) {
        FileDescriptor child(openat(parent, frames[i].name.c_str(), PosixFiles::folderFlags));
        if (!child.isValid())
            return errno;
        current = std::move(child);
        parent = current.get();
    }
    struct stat status {};
    if (fstat(current.get(), &status) != 0)
        return errno;
    if (status.st_dev != frames[index].device || status.st_ino != frames[index].inode)
        return ENOENT;
    frames[index].folder = std::move(current);
    return 0;
}

// Keeps at most `maximumOpenFolders` descriptors: the root's and those of the
// innermost frames.
template <class FrameType>
void closeOuterFolders(std::vector<FrameType>& frames) {
    if (frames.size() <= maximumOpenFolders)
        return;
    frames[frames.size() - maximumOpenFolders].folder.reset();
}

} // namespace

FolderWalk::FolderWalk(std::filesystem::path root, std::vector<Frame> frames)
    : m_root(std::move(root)), m_folder(m_root), m_frames(std::move(frames)) {
    m_frames.front().pathLength = m_folder.native().size();
}
FolderWalk::FolderWalk(FolderWalk&&) noexcept = default;
FolderWalk& FolderWalk::operator=(FolderWalk&&) noexcept = default;
FolderWalk::~FolderWalk() = default;

tl::expected<FolderWalk, PlatformError> FolderWalk::open(const std::filesystem::path& root) {
    const std::string name = FilePath::withoutTrailingSlashes(root);
    FileDescriptor folder(openat(AT_FDCWD, name.c_str(), PosixFiles::folderFlags));
    if (!folder.isValid())
        return tl::unexpected(PlatformError::reading(root, errno));
    auto top = makeFrame<Frame>(std::move(folder), nullptr, name, 0);
    if (!top)
        return tl::unexpected(PlatformError::reading(root, top.error()));
    std::vector<Frame> frames;
    frames.push_back(std::move(*top));
    return FolderWalk(root, std::move(frames));
}

const std::filesystem::path& FolderWalk::root() const {
    return m_root;
}

void FolderWalk::trimFolderPath() {
    if (m_frames.empty())
        return;
    const std::size_t length = m_frames.back().pathLength;
    if (length < m_folder.native().size())
        m_folder = std::filesystem::path(m_folder.native().substr(0, length));
}

std::optional<FolderWalk> FolderWalk::splitOff() {
    const auto mayHoldFolders = [](const PosixFiles::RawEntry& entry) {
        return entry.type == DT_DIR || entry.type == DT_UNKNOWN;
    };
    const auto entriesLeft = [](const Frame& frame) { return frame.entries.size() - frame.next; };
    std::size_t totalLeft = 0;
    for (const Frame& frame : m_frames)
        totalLeft += entriesLeft(frame);
    for (Frame& frame : m_frames) {
        const auto left = frame.entries.begin() + static_cast<std::ptrdiff_t>(frame.next);
        if (!frame.folder.isValid() || std::none_of(left, frame.entries.end(), mayHoldFolders))
            continue;
        // The walk keeps something to do: a walk that gave away its last
        // entry could be asked for it again and again, and none would visit
        // it.
        if (entriesLeft(frame) == totalLeft && totalLeft < 2)
            return std::nullopt;
        FileDescriptor copy(fcntl(frame.folder.get(), F_DUPFD_CLOEXEC, 0));
        if (!copy.isValid())
            return std::nullopt;
        // Every other entry, folders first, so that both halves get their
        // share of the subfolders, where the work is.
        std::vector<PosixFiles::RawEntry> rest(std::make_move_iterator(left),
                                               std::make_move_iterator(frame.entries.end()));
        frame.entries.erase(left, frame.entries.end());
        std::stable_partition(rest.begin(), rest.end(), mayHoldFolders);
        Frame part;
        part.name = frame.name;
        part.depth = frame.depth;
        part.folder = std::move(copy);
        part.device = frame.device;
        part.inode = frame.inode;
        for (std::size_t i = 0; i < rest.size(); ++i)
            (i % 2 == 0 ? part.entries : frame.entries).push_back(std::move(rest[i]));
        std::vector<Frame> frames;
        frames.push_back(std::move(part));
        return FolderWalk(m_folder.native().substr(0, frame.pathLength), std::move(frames));
    }
    return std::nullopt;
}

tl::expected<void, Stopped> FolderWalk::run(const Visitor& visit, const ErrorHandler& onError,
                                            const Sharing& sharing, const std::stop_token& stop) {
    const auto report = [&](const std::filesystem::path& path, int errnum) {
        if (onError)
            onError(path, PlatformError::reading(path, errnum));
    };

    // The frames form an explicit stack: the depth of the tree never reaches
    // the call stack, and each folder's listing is complete before the walk
    // descends, so closing a folder's descriptor loses nothing.
    std::vector<Frame>& frames = m_frames;
    while (!frames.empty()) {
        if (stop.stop_requested()) {
            // Spent: the folders still open are closed now, not when the
            // value goes.
            frames.clear();
            return tl::unexpected(Stopped{});
        }
        // Between two items nothing refers into the frames, so they may be
        // cut.
        if (sharing.wanted && sharing.receive && sharing.wanted()) {
            if (auto part = splitOff())
                sharing.receive(std::move(*part));
        }
        const std::size_t index = frames.size() - 1;
        if (frames[index].next == frames[index].entries.size()) {
            frames.pop_back();
            trimFolderPath();
            continue;
        }
        if (!frames[index].folder.isValid()) {
            if (const int error = reopen(frames, index)) {
                // The folder moved or changed since it was listed: its
                // remaining entries cannot be reached safely.
                report(m_folder, error);
                frames.pop_back();
                trimFolderPath();
                continue;
            }
        }

        Frame& frame = frames[index];
        const PosixFiles::RawEntry& entry = frame.entries[frame.next++];
        const std::string& name = entry.name;
        // A folder at the deepest level is described, but not entered.
        const bool mayEnter = frame.depth + 1 < maximumDepth;

        // A folder, as the listing says, is opened right away and described
        // from its descriptor: one system call fewer than reading its
        // properties first, which in a tree of small folders adds up.
        struct stat status {};
        FileDescriptor folder;
        int openError = 0;
        if (entry.type == DT_DIR && mayEnter) {
            folder =
                FileDescriptor(openat(frame.folder.get(), name.c_str(), PosixFiles::folderFlags));
            if (!folder.isValid())
                openError = errno;
            else if (fstat(folder.get(), &status) != 0) {
                report(m_folder / name, errno);
                continue;
            }
        }
        if (!folder.isValid() &&
            fstatat(frame.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            report(m_folder / name, errno);
            continue;
        }
        if (visit)
            visit(Item{m_folder, name, PosixFiles::propertiesOf(status)});
        if (!S_ISDIR(status.st_mode))
            continue;
        if (!mayEnter) {
            if (onError) {
                const std::filesystem::path path = m_folder / name;
                onError(path, PlatformError::nestedTooDeeply(path, maximumDepth));
            }
            continue;
        }

        // `frame` and `name` stay valid up to here: nothing was pushed yet.
        const bool describedByDescriptor = folder.isValid();
        if (!folder.isValid() && openError == 0) {
            folder =
                FileDescriptor(openat(frame.folder.get(), name.c_str(), PosixFiles::folderFlags));
            if (!folder.isValid())
                openError = errno;
        }
        if (!folder.isValid()) {
            report(m_folder / name, openError);
            continue;
        }
        auto child = makeFrame<Frame>(std::move(folder), describedByDescriptor ? &status : nullptr,
                                      name, frame.depth + 1);
        if (!child) {
            report(m_folder / name, child.error());
            continue;
        }
        m_folder /= name;
        child->pathLength = m_folder.native().size();
        frames.push_back(std::move(*child));
        closeOuterFolders(frames);
    }
    return {};
}

} // namespace dustwick
