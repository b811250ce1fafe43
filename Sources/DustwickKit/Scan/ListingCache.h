// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/PlatformError.h"
#include "Scan/PreparedName.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dustwick {

class ListingIndex;

// The listings of the folders a leftover scan reads, each folder listed once
// and kept, for a run of scans that would otherwise list the same twenty
// roots for every application (the size sweep over all installed ones). A
// scan that lists through the cache answers what it would answer listing
// anew, as long as the folders stay as they were when first listed; that is
// the price, so a cache should live no longer than one such run.
//
// Not safe for concurrent use: one scan at a time (scans that follow one
// another on different threads are fine when each hands over to the next).
class ListingCache {
public:
    ListingCache();
    ~ListingCache();
    ListingCache(const ListingCache&) = delete;
    ListingCache& operator=(const ListingCache&) = delete;

    // One child of a listed folder, with the forms of its name the matcher
    // compares.
    struct Entry {
        std::filesystem::path url;
        std::optional<bool> isDirectory; // as `DirectoryEntry::isDirectory`
        PreparedName name;
    };
    // The children in listing order, or why the folder could not be listed.
    using Listing = tl::expected<std::vector<Entry>, PlatformError>;

    // The listing of `folder`: the one taken at the first request, or a new
    // one taken now. The reference stays valid for the cache's lifetime.
    const Listing& listing(const std::filesystem::path& folder);

    // What a launch job's property list says that the extended matching
    // weighs: its label, and the program it runs (standardised, links kept).
    struct Job {
        std::optional<std::string> label;
        std::optional<std::filesystem::path> program;
    };
    // The job at `plist`: read at the first request and kept. Nothing known
    // for a file that cannot be read or parsed.
    const Job& job(const std::filesystem::path& plist);

    // The listing of `folder` as the extended matching reads it: taken
    // through `listing`, indexed at the first request and kept. An empty
    // index when the folder cannot be listed. The reference stays valid for
    // the cache's lifetime.
    const ListingIndex& index(const std::filesystem::path& folder);

    // The children of every folder (not a link) of `folder`'s listing, as
    // one index whose parents are positions in `index(folder)`: each folder
    // listed through `listing`, those that cannot be listed counting as
    // empty. Built at the first request and kept.
    const ListingIndex& childrenIndex(const std::filesystem::path& folder);

    // `folder` listed now, as `FileManager::contentsOfDirectoryWithFolderProperty`
    // lists it, each name prepared.
    [[nodiscard]] static Listing list(const std::filesystem::path& folder);

private:
    std::unordered_map<std::string, Listing> m_listings;
    std::unordered_map<std::string, std::unique_ptr<ListingIndex>> m_indexes;
    std::unordered_map<std::string, std::unique_ptr<ListingIndex>> m_childrenIndexes;
    std::unordered_map<std::string, Job> m_jobs;
};

} // namespace dustwick
