// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <map>
#include <sys/types.h>

namespace dustwick {

// Who holds the daemon's connection slots. At most `total` connections are
// served at once, and one user holds at most `perUser` of them, so that the
// clients of one user, however slow, always leave slots for the others.
// Not thread-safe: its owner guards it.
class ConnectionSlots {
public:
    static constexpr std::size_t total = 16;
    static constexpr std::size_t perUser = 4;

    bool isFull() const { return m_taken >= total; }
    bool isEmpty() const { return m_taken == 0; }

    // Takes a slot for `user`; false, and nothing taken, when every slot is
    // taken or `user` already holds `perUser`.
    bool take(uid_t user);
    // Gives back one slot that `user` took.
    void release(uid_t user);

private:
    std::map<uid_t, std::size_t> m_heldBy; // only users who hold a slot
    std::size_t m_taken = 0;
};

} // namespace dustwick
