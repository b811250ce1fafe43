// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/RemovalServices.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dustwick::test {

// The daemon's trash call, in its fallback form, as a stand-in that needs no
// socket: each path is moved into the Trash of `home` with this process's
// rights, by the moves the daemon makes with its own, unless the test
// arranged another answer. A failure answers the Trash's fault or the
// system's text for the error. Every call is recorded.
class FakeHelper {
public:
    explicit FakeHelper(std::filesystem::path home) : m_home(std::move(home)) {}

    // `path` is not moved and answers `message`.
    void refuse(const std::filesystem::path& path, std::string message);
    // `path` is moved and still answers `message`, as the daemon does for
    // an item it could not hand over completely.
    void moveAndReport(const std::filesystem::path& path, std::string message);

    // The call to hand to RemovalServices; it refers to this object, which
    // must outlive it.
    RemovalServices::TrashSystemItemsOperation operation();

    // The paths of each call so far, in order.
    const std::vector<std::vector<std::filesystem::path>>& calls() const { return m_calls; }

private:
    struct Answer {
        bool moves = false;
        std::string message;
    };

    // Moves `url`; answers the message for a failure, empty when it moved.
    std::string move(const std::filesystem::path& url) const;
    std::map<std::string, std::string>
    trashSystemItems(const std::vector<std::filesystem::path>& urls);

    std::filesystem::path m_home;
    std::map<std::string, Answer> m_answers;
    std::vector<std::vector<std::filesystem::path>> m_calls;
};

} // namespace dustwick::test
