// SPDX-License-Identifier: MIT
#pragma once

namespace dustwick::test {

// While it lives, this whole process (every thread) runs as the
// unprivileged user: real and effective user and group ids 65534, with root
// kept as the saved id so that the destructor can come back. This is how a
// program running as root reaches the helper daemon, which serves no root
// client, without leaving its own process. Files the process reaches
// meanwhile must be open to that user (`makeReachable`). Run by anybody but
// root it changes nothing.
class UnprivilegedClient {
public:
    UnprivilegedClient();
    ~UnprivilegedClient();
    UnprivilegedClient(const UnprivilegedClient&) = delete;
    UnprivilegedClient& operator=(const UnprivilegedClient&) = delete;

private:
    bool m_switched = false;
};

} // namespace dustwick::test
