// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/FileManager.h"
#include "Platform/ItemProperties.h"
#include "Platform/PlatformError.h"
#include "Platform/Stopped.h"

#include <tl/expected.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

namespace dustwick {

// A walk over every descendant of one folder, the engine behind
// `FileManager::walk`, for callers that need more than a path per item: the
// items come with their folder and name (the full path is built only when
// asked for), and a walk can give away part of what it has still to visit,
// as a walk of its own, for instance to another thread.
//
// Every folder is opened relative to its parent's descriptor and never
// through a symbolic link; each folder's listing is read in full when it is
// opened. A part given away keeps its folder open, so it visits exactly what
// the original walk would have, whatever happens to the path meanwhile. A
// walk keeps at most a few dozen descriptors open at a time, and its memory
// grows with the depth of the tree, not with the square of it: one path is
// kept for the innermost folder, each outer folder only its own name.
//
// A value owns its open folders; it may be moved to another thread, but is
// used by one thread at a time.
class FolderWalk {
public:
    // One descendant met by the walk, with its properties (read without
    // following a symbolic link at its path). Valid during the visit only.
    struct Item {
        const std::filesystem::path& folder; // the folder that holds it
        std::string_view name;
        ItemProperties properties;

        std::filesystem::path path() const { return folder / name; }
    };

    using Visitor = std::function<void(const Item&)>;

    // How many folders below the root a walk goes. A folder at this depth
    // (the root's children are at depth 1) is visited, but its contents are
    // not read: it goes to the error handler as unreadable
    // (`PlatformError::nestedTooDeeply`). Far deeper than any real tree, and
    // small enough that the deepest path (at most a megabyte with the longest
    // names) stays cheap to build.
    static constexpr std::size_t maximumDepth = 4096;

    // How a walk shares its work. Before each item it asks `wanted`; when
    // that answers true, it splits off about half of the entries still to
    // visit in the outermost folder that has subfolders left, and passes
    // them to `receive` as a walk of their own. So what is given away is
    // large, and what each walk visits together is what one walk would.
    struct Sharing {
        std::function<bool()> wanted;
        std::function<void(FolderWalk&&)> receive;
    };

    // Opens `root` and reads its listing. Fails when `root` cannot be opened
    // or listed as a folder: a missing item, no permission, a file or a
    // symbolic link (ENOTDIR).
    [[nodiscard]] static tl::expected<FolderWalk, PlatformError>
    open(const std::filesystem::path& root);

    FolderWalk(FolderWalk&&) noexcept;
    FolderWalk& operator=(FolderWalk&&) noexcept;
    ~FolderWalk();

    // The folder whose descendants (or part of them) the walk visits; the
    // same before, during and after `run`.
    [[nodiscard]] const std::filesystem::path& root() const;

    // Visits every descendant not yet visited or given away, each after the
    // folder holding it, down to `maximumDepth`. A descendant whose
    // properties or contents cannot be read goes to `onError` with a reading
    // error (`PlatformError::reading`) and the walk goes on; so does a folder
    // at `maximumDepth`, whose contents are left unread. The walk is spent
    // afterwards.
    //
    // `stop` is checked before each item (and before the first): once a stop
    // is requested, the walk ends and answers `Stopped`, with the rest of its
    // items unvisited. The visitor is where a caller counts its progress.
    [[nodiscard]] tl::expected<void, Stopped> run(const Visitor& visit,
                                                  const ErrorHandler& onError = {},
                                                  const Sharing& sharing = {},
                                                  const std::stop_token& stop = {});

private:
    struct Frame;
    FolderWalk(std::filesystem::path root, std::vector<Frame> frames);
    // Makes `m_folder` the path of the innermost frame again, after frames
    // were taken off.
    void trimFolderPath();
    // Half of the entries left in the outermost folder that still has
    // subfolders to visit, as a walk of its own; nothing when no folder is
    // left to give, or when giving would leave this walk nothing to visit.
    std::optional<FolderWalk> splitOff();

    // Kept apart from the frames, which a run empties.
    std::filesystem::path m_root;
    // The path of the innermost frame's folder, the one path the walk keeps:
    // an outer frame's path is the first `pathLength` bytes of it.
    std::filesystem::path m_folder;
    std::vector<Frame> m_frames;
};

} // namespace dustwick
