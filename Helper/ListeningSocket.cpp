// SPDX-License-Identifier: MIT
#include "Helper/ListeningSocket.h"

#include "Platform/Decimal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace dustwick {

namespace {

// The first descriptor systemd passes (SD_LISTEN_FDS_START).
constexpr int firstInheritedDescriptor = 3;
// How many connections not yet accepted the kernel queues for this socket before it refuses more.
constexpr int backlog = 64;

using Failure = tl::unexpected<std::string>;

// The value of the environment variable `name` as a decimal T: nothing when
// it is unset or not exactly such a number.
template <typename T>
std::optional<T> numberIn(const char* name) {
    // An unset variable gives nothing without parsing; whether the text is exactly a decimal T is
    // for Decimal::parse to decide.
    const char* text = std::getenv(name);
    if (text == nullptr)
        return std::nullopt;
    return Decimal::parse<T>(text);
}

// A SOL_SOCKET option's int value, or -1 when it cannot be read; -1 matches none of the values
// compared with it (AF_UNIX, SOCK_STREAM, 1).
int socketOption(int descriptor, int option) {
    int value = -1;
    socklen_t size = sizeof(value);
    if (::getsockopt(descriptor, SOL_SOCKET, option, &value, &size) != 0)
        return -1;
    return value;
}

// Callers pass an errno taken right after the failing call, as bind's is kept before the mask is
// restored.
std::string systemError(std::string_view what, int errnum) {
    return std::string(what) + ": " + std::strerror(errnum);
}

} // namespace

// Nothing means no socket activation for this process; an error means activation with an unusable
// descriptor. The variables are removed before any check, so no child inherits them.
std::optional<tl::expected<ListeningSocket, std::string>> ListeningSocket::inherited() {
    const std::optional<pid_t> pid = numberIn<pid_t>("LISTEN_PID");
    const std::optional<int> count = numberIn<int>("LISTEN_FDS");
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    // A missing or malformed LISTEN_PID equals no pid, so it also ends here.
    if (pid != ::getpid())
        return std::nullopt;
    // A missing or malformed count is refused as well as a count other than one.
    if (count != 1)
        return Failure("socket activation must pass exactly one socket");

    const int descriptor = firstInheritedDescriptor;
    // A failed query gives -1, so a closed descriptor or one that is no socket fails here too.
    if (socketOption(descriptor, SO_DOMAIN) != AF_UNIX ||
        socketOption(descriptor, SO_TYPE) != SOCK_STREAM ||
        socketOption(descriptor, SO_ACCEPTCONN) != 1)
        return Failure("the inherited descriptor is not a listening Unix stream socket");
    // Not passed on to the background-task tool.
    if (::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0)
        return Failure(systemError("cannot mark the inherited socket", errno));
    // Only this socket is given no bound path, so removeBoundFile leaves the activation's socket
    // file alone.
    return ListeningSocket(FileDescriptor(descriptor));
}

tl::expected<ListeningSocket, std::string>
ListeningSocket::bound(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // sun_path must hold the text and its terminating NUL, hence a size equal to it is already too
    // long.
    if (text.empty() || text.size() >= sizeof(address.sun_path))
        return Failure("the socket path is empty or too long: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    const auto* genericAddress = reinterpret_cast<const sockaddr*>(&address);

    struct stat existing {};
    // lstat judges a link itself rather than its target, so only an actual socket file is ever
    // replaced.
    if (::lstat(text.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            return Failure(text + " exists and is not a socket");
        // A socket nobody answers on is what a daemon that ended leaves.
        FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!probe.isValid())
            return Failure(systemError("cannot create a socket", errno));
        // A connect that succeeds means something still listens there.
        if (::connect(probe.get(), genericAddress, sizeof(address)) == 0)
            return Failure("a daemon already listens on " + text);
        // ECONNREFUSED is what a socket file without a listener gives; any other error leaves the
        // file in place.
        if (errno != ECONNREFUSED)
            return Failure(systemError("cannot probe " + text, errno));
        if (::unlink(text.c_str()) != 0)
            return Failure(systemError("cannot remove the stale socket " + text, errno));
    }

    FileDescriptor descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!descriptor.isValid())
        return Failure(systemError("cannot create a socket", errno));
    // Every local user may connect; the daemon checks each peer itself.
    const mode_t previousMask = ::umask(0111);
    const int boundResult = ::bind(descriptor.get(), genericAddress, sizeof(address));
    const int bindError = errno;
    ::umask(previousMask);
    if (boundResult != 0)
        return Failure(systemError("cannot bind " + text, bindError));
    if (::listen(descriptor.get(), backlog) != 0)
        return Failure(systemError("cannot listen on " + text, errno));

    ListeningSocket socket(std::move(descriptor));
    struct stat created {};
    // The bound file's device and inode are recorded for removeBoundFile; when lstat fails nothing
    // is recorded, and the file is never removed.
    if (::lstat(text.c_str(), &created) == 0) {
        socket.m_boundPath = path;
        socket.m_boundDevice = created.st_dev;
        socket.m_boundInode = created.st_ino;
    }
    return socket;
}

// The file is unlinked only while the path still names the very socket this object bound, so one
// another daemon has put there since stays.
void ListeningSocket::removeBoundFile() const {
    if (m_boundPath.empty())
        return;
    struct stat current {};
    if (::lstat(m_boundPath.c_str(), &current) == 0 && S_ISSOCK(current.st_mode) &&
        current.st_dev == m_boundDevice && current.st_ino == m_boundInode)
        ::unlink(m_boundPath.c_str());
}

} // namespace dustwick
