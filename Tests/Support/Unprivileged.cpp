// SPDX-License-Identifier: MIT
#include "Support/Unprivileged.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace dustwick::test {
namespace {

// Writes all of `text` to `fd`; the child's only way to answer.
void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void runChild(int fd, const std::function<std::string()>& body) {
    if (setgroups(0, nullptr) != 0 || setgid(unprivilegedGroupID) != 0 ||
        setuid(unprivilegedUserID) != 0) {
        writeAll(fd, "unprivileged child: cannot drop privileges, errno " + std::to_string(errno));
        _exit(2);
    }
    std::string result;
    try {
        result = body();
    } catch (const std::exception& exception) {
        writeAll(fd, std::string("unprivileged child: exception: ") + exception.what());
        _exit(3);
    } catch (...) {
        writeAll(fd, "unprivileged child: unknown exception");
        _exit(3);
    }
    writeAll(fd, result);
    // _exit: the child must not run the parent's exit handlers or flush its
    // copies of the parent's buffers.
    _exit(0);
}

} // namespace

std::string runAsUnprivilegedUser(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return "unprivileged child: cannot create a pipe";
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return "unprivileged child: cannot fork";
    }
    if (child == 0) {
        close(fds[0]);
        runChild(fds[1], body);
    }
    close(fds[1]);

    // The output is read to its end before waiting, so that a large answer
    // cannot block the child on a full pipe.
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return "unprivileged child: cannot wait: " + output;
    }
    if (WIFSIGNALED(status))
        return "unprivileged child: killed by signal " + std::to_string(WTERMSIG(status)) + ": " +
               output;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return output.rfind("unprivileged child:", 0) == 0
                   ? output
                   : "unprivileged child: exit status " + std::to_string(WEXITSTATUS(status));
    return output;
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
