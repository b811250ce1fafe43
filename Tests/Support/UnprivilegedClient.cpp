// SPDX-License-Identifier: MIT
#include "Support/UnprivilegedClient.h"

#include "Support/Unprivileged.h"

#include <cstdlib>
#include <unistd.h>

namespace dustwick::test {

UnprivilegedClient::UnprivilegedClient() {
    if (!runsAsRoot())
        return;
    // The group first, while the process may still change it.
    if (::setresgid(unprivilegedGroupID, unprivilegedGroupID, 0) != 0 ||
        ::setresuid(unprivilegedUserID, unprivilegedUserID, 0) != 0)
        std::abort();
    m_switched = true;
}

UnprivilegedClient::~UnprivilegedClient() {
    if (!m_switched)
        return;
    // Root is still the saved user id, which the process may take again;
    // then it may change its group.
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
        std::abort();
}

} // namespace dustwick::test
