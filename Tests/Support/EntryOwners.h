// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace dustwick::test {

// Whom each entry a fixture writes into a Mac tree belongs to: the bundle
// identifier of the application it was written for, or `shared` for what
// several applications use (a vendor's folder, a component many ship, a
// crash reporter's folder). A test that scans the tree then asks whether an
// item proposed for one application takes anything of another along.
class EntryOwners {
public:
    // The owner of an entry that no single application may claim.
    static inline const std::string shared = "(shared)";

    // Records `owner` for the entry at the real path `entry`; a later record
    // of the same path replaces an earlier one.
    void record(const std::filesystem::path& entry, const std::string& owner);

    // The owners of what an item at `url` holds: that of the nearest recorded
    // entry at or above `url` (none when there is none), and those of every
    // recorded entry below it. Sorted, each once.
    [[nodiscard]] std::set<std::string> ownersOf(const std::filesystem::path& url) const;

    // Every recorded entry with its owner, by path.
    [[nodiscard]] const std::map<std::filesystem::path, std::string>& entries() const {
        return m_owners;
    }

private:
    std::map<std::filesystem::path, std::string> m_owners;
};

} // namespace dustwick::test
