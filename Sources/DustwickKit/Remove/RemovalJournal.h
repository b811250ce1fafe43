// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Locations.h"
#include "Remove/RemovalRecord.h"
#include "Remove/TrashedItem.h"

#include <tl/expected.hpp>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {

// The record of the removals of one user, so that each can be undone: one
// JSON file per removal (`RemovalRecord`) in the folder "Removals" of the
// application's own support folder. A file is written whole under a
// temporary name and then given a name nobody else holds, so that removals
// made at the same time by several processes all keep their records. Only
// the last `keptRecords` records are kept, and a record whose items have all
// left the Trash is dropped. A value: the folder it keeps; its operations
// may run on any thread, and from several processes at once.
class RemovalJournal {
public:
    static constexpr std::size_t keptRecords = 100;
    // Larger files are no record of ours and are not read.
    static constexpr std::size_t largestRecord = std::size_t{16} << 20;

    // A file of the journal that could not be read, and why.
    struct Problem {
        std::filesystem::path file;
        std::string reason;

        friend bool operator==(const Problem&, const Problem&) = default;
    };

    // The records, newest first, and the files that were skipped.
    struct Listing {
        std::vector<RemovalRecord> records;
        std::vector<Problem> problems;
    };

    // The journal of the user of `locations`: "Library/Application
    // Support/dev.fenmoor.dustwick/Removals" in the home folder.
    explicit RemovalJournal(const Locations& locations);

    const std::filesystem::path& folder() const { return m_folder; }

    // Records a removal that moved `items` (nothing is recorded when there
    // are none) at `time`, under a new id, and then drops the records that
    // are no longer kept. The folders up to the journal's are made where
    // missing, inside the home folder, with mode 0700, never through a link.
    // Answers the record; fails with a sentence naming the folder and the
    // system's reason.
    [[nodiscard]] tl::expected<std::optional<RemovalRecord>, std::string>
    add(std::string what, std::optional<std::string> bundleID, std::vector<TrashedItem> items,
        std::chrono::system_clock::time_point time = std::chrono::system_clock::now()) const;

    // The records, newest first, without those whose items have all left
    // the Trash; a file that cannot be read or is no record is reported in
    // `problems` and skipped. A journal that was never written is empty.
    [[nodiscard]] Listing records() const;

    // The newest record with `id`, or with `id` empty the newest record;
    // nothing when there is none. `problems` as for `records`.
    [[nodiscard]] std::optional<RemovalRecord> find(std::string_view id,
                                                    std::vector<Problem>& problems) const;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_home;
};

} // namespace dustwick
