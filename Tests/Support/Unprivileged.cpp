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

namespace fs = std::filesystem;

bool runsAsRoot() {
    // The effective user ID is the one that decides file access, so it is the one checked.
    return ::geteuid() == 0;
}

uid_t unprivilegedRunnerID() {
    // Without root no switch of user happens, so the unprivileged runner is the test's own real
    // user.
    return runsAsRoot() ? unprivilegedUserID : ::getuid();
}

std::string runAsUnprivilegedUser(const std::function<std::string()>& body) {
    const bool dropping = runsAsRoot();
    // The body runs in a child process, so dropping privileges never touches the test process
    // itself.
    const std::optional<std::string> answer = ChildProcess::run([&]() -> std::string {
        // errno is read right after becomeUser fails, before anything else can change it.
        if (dropping && !ChildProcess::becomeUser(unprivilegedUserID, unprivilegedGroupID))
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
    // An empty answer means the child sent nothing back.
    return answer.value_or("unprivileged child: could not be started, crashed or was killed");
}

void makeReachable(const fs::path& folder) {
    fs::permissions(folder, fs::perms(0755));
}

void giveToUnprivilegedUser(const fs::path& path) {
    if (!runsAsRoot())
        return;
    const auto chownOne = [](const fs::path& item) {
        // lchown changes the owner of a symbolic link itself, never its target.
        if (lchown(item.c_str(), unprivilegedUserID, unprivilegedGroupID) != 0)
            throw std::runtime_error("cannot hand " + item.string() + " to the unprivileged user");
    };
    chownOne(path);
    // symlink_status keeps a symbolic link to a folder from being walked.
    if (!fs::is_directory(fs::symlink_status(path)))
        return;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
        chownOne(entry.path());
}

void closeToUnprivilegedUser(const fs::path& path, fs::perms mode) {
    if (!runsAsRoot()) {
        // The owner's class decides for the owner whatever the others' bits
        // say, so the owner is given exactly what the others get.
        const fs::perms others = mode & fs::perms::others_all;
        // Example: mode 0705 gives others 05, shifted to 0500 for the owner, so the mode becomes
        // 0505.
        const auto asOwner = static_cast<fs::perms>(static_cast<unsigned>(others) << 6);
        mode = (mode & ~fs::perms::owner_all) | asOwner;
    }
    fs::permissions(path, mode);
}

} // namespace dustwick::test
