// SPDX-License-Identifier: MIT
#include "Scan/ListingIndex.h"

#include <algorithm>

namespace dustwick {

ListingIndex::ListingIndex(const std::vector<ListingCache::Entry>& entries) {
    m_entries.reserve(entries.size());
    m_forms.reserve(entries.size());
    for (const ListingCache::Entry& entry : entries)
        add(entry);
}

ListingIndex::ListingIndex(const std::vector<Child>& children) {
    m_entries.reserve(children.size());
    m_forms.reserve(children.size());
    m_parents.reserve(children.size());
    for (const Child& child : children) {
        add(*child.entry);
        m_parents.push_back(child.parent);
    }
}

void ListingIndex::add(const ListingCache::Entry& entry) {
    // Positions count from zero in the order entries are added, so one position selects the same
    // entry in `m_entries`, `m_forms` and `m_parents`.
    const auto position = static_cast<std::uint32_t>(m_entries.size());
    m_entries.push_back(&entry);
    // Each `EntryForms` sits behind a `unique_ptr`, so `forms(position)` references survive the
    // vector growing.
    const EntryForms& forms = *m_forms.emplace_back(std::make_unique<EntryForms>(entry));
    // Comparing with `true` leaves out entries whose kind is unknown (`nullopt`) as well as
    // non-folders.
    if (entry.isDirectory == true)
        m_folders.push_back(position);
    // Entries with a team or a prefix are in no group; `candidates` returns every one of them
    // whatever the keys.
    if (forms.team || forms.hasPrefix) {
        m_prefixed.push_back(position);
        return;
    }
    m_byFirstPieces[std::string(forms.firstPiece)].push_back(position);
    // With a single piece the first two pieces equal the first, so the sizes match and the entry
    // is filed once rather than twice under the same key.
    if (forms.firstTwoPieces.size() != forms.firstPiece.size())
        m_byFirstPieces[std::string(forms.firstTwoPieces)].push_back(position);
    if (forms.stem)
        m_bySecondPiece[forms.secondPieceForm].push_back(position);
    else if (forms.restNameForm.size() >= 4)
        m_byNamePrefix[forms.restNameForm.substr(0, 4)].push_back(position);
}

std::vector<std::size_t> ListingIndex::candidates(const TextSet& keys, const TextSet& secondPieces,
                                                  const TextSet& namePrefixes) const {
    std::vector<std::size_t> found(m_prefixed.begin(), m_prefixed.end());
    const auto gather = [&](const Groups& groups, const TextSet& wanted) {
        for (const std::string& key : wanted) {
            const auto group = groups.find(key);
            if (group != groups.end())
                found.insert(found.end(), group->second.begin(), group->second.end());
        }
    };
    gather(m_byFirstPieces, keys);
    gather(m_bySecondPiece, secondPieces);
    gather(m_byNamePrefix, namePrefixes);
    // Sorting restores listing order, and `unique` drops repeats: an entry found under both its
    // first piece and its name prefix is returned once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace dustwick
