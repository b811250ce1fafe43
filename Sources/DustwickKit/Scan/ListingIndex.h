// SPDX-License-Identifier: MIT
#pragma once

#include "Scan/EntryForms.h"
#include "Scan/ListingCache.h"
#include "Scan/TextSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dustwick {

// One listing of a folder as the extended matching reads it: each entry's
// forms, and the entries grouped by the beginnings that its rules look for,
// so that a scan visits the few entries that could be its application's
// instead of every entry of the folder. Depends on the names alone, so a run
// of scans over the same listings shares it (`ListingCache::index`). Refers
// to the listings, which must outlive it.
class ListingIndex {
public:
    // The entries of one listing.
    explicit ListingIndex(const std::vector<ListingCache::Entry>& entries);
    // The entries of several listings, each child of the folder at position
    // `parent` of another listing, in that order.
    struct Child {
        const ListingCache::Entry* entry;
        std::uint32_t parent;
    };
    explicit ListingIndex(const std::vector<Child>& children);

    [[nodiscard]] std::size_t size() const { return m_entries.size(); }
    [[nodiscard]] const ListingCache::Entry& entry(std::size_t position) const {
        return *m_entries[position];
    }
    [[nodiscard]] const EntryForms& forms(std::size_t position) const { return *m_forms[position]; }
    // For an index of children: the position of the entry's folder in its
    // parent listing.
    [[nodiscard]] std::uint32_t parent(std::size_t position) const { return m_parents[position]; }

    // The positions, in listing order, of the entries that may hold one of
    // an application's keys: a rest whose first piece or first two pieces
    // are among `keys`, an identifier whose second piece (in letters and
    // digits) is among `secondPieces`, a name whose letters and digits begin
    // with one of `namePrefixes` (four bytes each), and every entry with a
    // team or group in front.
    [[nodiscard]] std::vector<std::size_t>
    candidates(const TextSet& keys, const TextSet& secondPieces, const TextSet& namePrefixes) const;

    // The positions of the entries that are folders (not links), in listing
    // order.
    [[nodiscard]] const std::vector<std::size_t>& folders() const { return m_folders; }

private:
    using Groups =
        std::unordered_map<std::string, std::vector<std::uint32_t>, TextHash, std::equal_to<>>;

    void add(const ListingCache::Entry& entry);

    std::vector<const ListingCache::Entry*> m_entries;
    std::vector<std::uint32_t> m_parents;
    std::vector<std::unique_ptr<EntryForms>> m_forms;
    Groups m_byFirstPieces; // by the first piece and by the first two pieces
    Groups m_bySecondPiece;
    Groups m_byNamePrefix;
    std::vector<std::uint32_t> m_prefixed;
    std::vector<std::size_t> m_folders;
};

} // namespace dustwick
