// SPDX-License-Identifier: MIT
#include "Support/Unprivileged.h"

#include "Support/ChildProcess.h"

#include <cerrno>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace dustwick::test {

std::string runAsUnprivilegedUser(const std::function<std::string()>& body) {
    const std::optional<std::string> answer = ChildProcess::run([&]() -> std::string {
        if (!ChildProcess::becomeUser(unprivilegedUserID, unprivilegedGroupID))
            return "unprivileged child: cannot drop privileges, errno " + std::to_string(errno);
        // Caught here rather than by ChildProcess, so that the answer says
        // what was thrown.
        try {
            return body();
        } catch (const std::exception& exception) {
            return std::string("unprivileged child: exception: ") + exception.what();
        } catch (...) {
            return "unprivileged child: unknown exception";
        }
    });
    return answer.value_or("unprivileged child: could not be started, crashed or was killed");
}

void makeReachable(const std::filesystem::path& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
}

void giveToUnprivilegedUser(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const auto chownOne = [](const fs::path& item) {
        if (lchown(item.c_str(), unprivilegedUserID, unprivilegedGroupID) != 0)
            throw std::runtime_error("cannot hand " + item.string() + " to the unprivileged user");
    };
    chownOne(path);
    if (!fs::is_directory(fs::symlink_status(path)))
        return;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
        chownOne(entry.path());
}

} // namespace dustwick::test
