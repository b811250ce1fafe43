// SPDX-License-Identifier: MIT
#include "Remove/HelperEndpoint.h"

#include <sys/stat.h>

namespace dustwick {

namespace {

// `path` without trailing slashes; a path of slashes only is "/".
std::string withoutTrailingSlashes(const std::filesystem::path& path) {
    // `lexically_normal` drops "." segments, folds ".." and repeated slashes, but keeps one
    // trailing slash: "/tmp/root//" becomes "/tmp/root/", and the loop then makes it "/tmp/root".
    // It resolves no symbolic links, and the size check keeps "/" as "/".
    std::string text = path.lexically_normal().native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

HelperEndpoint HelperEndpoint::installed() {
    HelperEndpoint endpoint;
    // Only this factory looks at the running program; an endpoint made by `at` keeps the default
    // true, so a test's daemon decides for itself.
    endpoint.servesThisProgram =
        runsOneOf({std::filesystem::path(HelperConstants::installedApplication),
                   std::filesystem::path(HelperConstants::installedCommandLineTool)});
    return endpoint;
}

HelperEndpoint HelperEndpoint::at(std::filesystem::path socket, std::filesystem::path systemRoot) {
    HelperEndpoint endpoint;
    endpoint.socket = std::move(socket);
    endpoint.systemRoot = std::move(systemRoot);
    return endpoint;
}

bool HelperEndpoint::runsOneOf(const std::vector<std::filesystem::path>& programs,
                               const std::filesystem::path& running) {
    // The daemon's own rule (ListenerDelegate): the file itself, not its
    // name, and only a file nobody but root can have changed.
    struct stat runningStatus {};
    // `stat` follows links, so "/proc/self/exe" yields the running executable file itself. If even
    // that cannot be examined, nothing can match.
    if (::stat(running.c_str(), &runningStatus) != 0)
        return false;
    for (const auto& program : programs) {
        struct stat status {};
        // A listed program that is missing, not a regular file, not owned by root, or writable by
        // its group or others is skipped, never matched.
        if (::stat(program.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            continue;
        // Device and inode together name the file whatever its path: a hard link to an installed
        // program matches, while a copy of it does not.
        if (status.st_dev == runningStatus.st_dev && status.st_ino == runningStatus.st_ino)
            return true;
    }
    return false;
}

bool HelperEndpoint::servesSystemRoot(const std::filesystem::path& root) const {
    // A comparison of text only: "/tmp/r" and "/tmp/r/" match, but a symbolic link to "/tmp/r"
    // does not.
    return withoutTrailingSlashes(root) == withoutTrailingSlashes(systemRoot);
}

std::string HelperEndpoint::notServedReason() {
    return "the Dustwick helper serves only the installed programs " +
           std::string(HelperConstants::installedApplication) + " and " +
           std::string(HelperConstants::installedCommandLineTool) + ", and this one is neither";
}

} // namespace dustwick
