// SPDX-License-Identifier: MIT
#include "Helper/ConnectionSlots.h"

namespace dustwick {

bool ConnectionSlots::take(uid_t user) {
    // This check comes before the map lookup so that a refusal while full never inserts an entry.
    if (isFull())
        return false;
    std::size_t& held = m_heldBy[user];
    if (held >= perUser)
        return false;
    ++held;
    ++m_taken;
    return true;
}

void ConnectionSlots::release(uid_t user) {
    const auto found = m_heldBy.find(user);
    if (found == m_heldBy.end())
        return;
    // Dropping a zero count keeps the map to users who hold a slot.
    if (--found->second == 0)
        m_heldBy.erase(found);
    --m_taken;
}

} // namespace dustwick
