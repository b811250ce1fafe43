// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/FileManager.h"
#include "Platform/ItemProperties.h"
#include "Platform/PlatformError.h"

#include <tl/expected.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace dustwick {

// A walk over every descendant of one folder, the engine behind
// `FileManager::walk`, for callers that need more than a path per item: the
// items come with their folder and name (the full path is built only when
// asked for), and a subfolder can be handed off as a walk of its own, for
// instance to another thread.
//
// Every folder is opened relative to its parent's descriptor and never
// through a symbolic link; each folder's listing is read in full when it is
// opened. A handed-off walk keeps its folder open, so it continues exactly
// where the original walk would have gone, whatever happens to the path in
// the meantime. A walk keeps at most a few dozen descriptors open at a time.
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
        std::size_t depth; // 1 for a child of the walk's root, 2 below it, ...

        std::filesystem::path path() const { return folder / name; }
    };

    // What to do with a folder the walk meets; ignored for other items.
    enum class Step {
        descend, // walk through its contents here, before its next sibling
        handOff, // open it and give it to the hand-off receiver instead
    };

    using Visitor = std::function<Step(const Item&)>;
    using HandOffReceiver = std::function<void(FolderWalk&&)>;

    // Opens `root` and reads its listing. Fails when `root` cannot be opened
    // or listed as a folder: a missing item, no permission, a file or a
    // symbolic link (ENOTDIR).
    static tl::expected<FolderWalk, PlatformError> open(const std::filesystem::path& root);

    FolderWalk(FolderWalk&&) noexcept;
    FolderWalk& operator=(FolderWalk&&) noexcept;
    ~FolderWalk();

    // The folder whose descendants the walk visits.
    const std::filesystem::path& root() const;

    // Visits every descendant not yet visited, in pre-order. A descendant
    // whose properties or contents cannot be read goes to `onError` with a
    // reading error (`PlatformError::reading`) and the walk goes on; so does
    // a folder the visitor hands off that cannot be opened. Folders handed
    // off go to `handOff` (when it is empty they are walked here). The walk
    // is spent afterwards.
    void run(const Visitor& visit, const HandOffReceiver& handOff = {},
             const ErrorHandler& onError = {});

private:
    struct Frame;
    explicit FolderWalk(std::vector<Frame> frames);

    std::vector<Frame> m_frames;
};

} // namespace dustwick
