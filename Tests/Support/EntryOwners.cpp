// SPDX-License-Identifier: MIT
#include "Support/EntryOwners.h"

namespace dustwick::test {

namespace fs = std::filesystem;

void EntryOwners::record(const fs::path& entry, const std::string& owner) {
    m_owners[entry.lexically_normal()] = owner;
}

std::set<std::string> EntryOwners::ownersOf(const fs::path& url) const {
    const fs::path item = url.lexically_normal();
    std::set<std::string> owners;
    // The nearest record at or above the item.
    for (fs::path above = item; !above.empty(); above = above.parent_path()) {
        if (const auto found = m_owners.find(above); found != m_owners.end()) {
            owners.insert(found->second);
            break;
        }
        if (above == above.root_path())
            break;
    }
    // Every record below it. Paths order component by component, so the
    // entries below the item follow it directly.
    const std::string prefix = item.native() + '/';
    for (auto below = m_owners.upper_bound(item);
         below != m_owners.end() && below->first.native().starts_with(prefix); ++below)
        owners.insert(below->second);
    return owners;
}

} // namespace dustwick::test
