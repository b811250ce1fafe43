// SPDX-License-Identifier: MIT
#include "Platform/RunningApplications.h"

#include "Platform/Bundle.h"
#include "Platform/FileDescriptor.h"
#include "Platform/PosixFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dustwick {
namespace {

constexpr const char* processFolder = "/proc";

// The process id a /proc entry is named after; nothing for the other
// entries ("self", "sys", ...).
std::optional<pid_t> processIdentifier(std::string_view name) {
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

// The target of the link `name` in the folder `folder`, however long.
std::optional<std::string> linkTarget(int folder, const char* name) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name, target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        // A target that fills the buffer may have been cut short.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// The path of the executable the process of `process` (its /proc folder)
// runs. Nothing when it cannot be read (a kernel thread has none, another
// user's process may not be looked into, an ended process has gone) or when
// that path no longer leads to the running file: the kernel then writes
// " (deleted)" after it, and the file there (if any) is another one, so
// comparing identities also keeps a file whose name really ends so.
std::optional<std::filesystem::path> executableOf(int process) {
    auto target = linkTarget(process, "exe");
    if (!target || target->empty() || target->front() != '/')
        return std::nullopt;
    struct stat running {};
    struct stat named {};
    if (::fstatat(process, "exe", &running, 0) != 0 || ::stat(target->c_str(), &named) != 0 ||
        running.st_dev != named.st_dev || running.st_ino != named.st_ino)
        return std::nullopt;
    return std::filesystem::path(std::move(*target));
}

// The application bundle whose "Contents/MacOS" folder holds `executable`
// itself: with a helper application nested in another, the innermost one.
std::optional<std::filesystem::path> bundleOf(const std::filesystem::path& executable) {
    const auto macOS = executable.parent_path();
    const auto contents = macOS.parent_path();
    const auto bundle = contents.parent_path();
    if (macOS.filename() != "MacOS" || contents.filename() != "Contents")
        return std::nullopt;
    const std::string name = bundle.filename().native();
    constexpr std::string_view suffix = ".app";
    if (name.size() <= suffix.size() || !name.ends_with(suffix))
        return std::nullopt;
    return bundle;
}

// The real user id of the process of `process` (its /proc folder), from the
// first number of the "Uid:" line of its status file.
std::optional<uid_t> realUserOf(int process) {
    const FileDescriptor file(::openat(process, "status", O_RDONLY | O_CLOEXEC));
    if (!file.isValid())
        return std::nullopt;
    std::string status;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        status.append(buffer, static_cast<std::size_t>(count));
    }
    constexpr std::string_view key = "\nUid:";
    const auto start = status.find(key);
    if (start == std::string::npos)
        return std::nullopt;
    const auto first = status.find_first_not_of(" \t", start + key.size());
    if (first == std::string::npos)
        return std::nullopt;
    uid_t user = 0;
    const char* end = status.data() + status.size();
    if (std::from_chars(status.data() + first, end, user).ec != std::errc())
        return std::nullopt;
    return user;
}

} // namespace

RunningApplications::RunningApplications() : RunningApplications(::getuid()) {}

RunningApplications::RunningApplications(uid_t user) : m_user(user) {}

std::vector<RunningApplication> RunningApplications::list() {
    std::vector<RunningApplication> applications;
    const FileDescriptor processes(::open(processFolder, PosixFiles::folderFlags));
    if (!processes.isValid())
        return applications;
    const auto entries = PosixFiles::readEntries(processes.get());
    if (!entries)
        return applications;

    IdentifierCache identifiers;
    for (const auto& entry : *entries) {
        const auto pid = processIdentifier(entry.name);
        if (!pid)
            continue;
        // Everything of one process is read through its folder, opened
        // once: should the process end and its id be reused meanwhile, the
        // reads fail (ESRCH) instead of describing the newcomer.
        const FileDescriptor process(
            ::openat(processes.get(), entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!process.isValid())
            continue;
        // The executable first: it rules out nearly every process, and for
        // another user's process it is refused anyway unless we are root.
        const auto executable = executableOf(process.get());
        if (!executable)
            continue;
        auto bundle = bundleOf(*executable);
        if (!bundle || realUserOf(process.get()) != m_user)
            continue;
        auto identifier = identifierOf(*bundle, identifiers);
        applications.push_back({*pid, std::move(*bundle), std::move(identifier)});
    }
    // The bundles that no longer run are forgotten.
    m_identifiers = std::move(identifiers);
    std::ranges::sort(applications, {}, &RunningApplication::processIdentifier);
    return applications;
}

std::vector<RunningApplication> RunningApplications::copiesOf(std::string_view bundleIdentifier) {
    auto copies = list();
    std::erase_if(copies, [&](const RunningApplication& application) {
        return application.bundleIdentifier != bundleIdentifier;
    });
    return copies;
}

std::optional<std::string> RunningApplications::identifierOf(const std::filesystem::path& bundleURL,
                                                             IdentifierCache& current) const {
    const std::string& key = bundleURL.native();
    if (const auto known = current.find(key); known != current.end())
        return known->second.bundleIdentifier;

    const auto infoURL = Bundle::infoPlistURL(bundleURL);
    struct stat status {};
    if (::stat(infoURL.c_str(), &status) != 0)
        return std::nullopt; // no Info.plist, no identifier; nothing worth keeping
    const FileStamp stamp{
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::int64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
        static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
    if (const auto last = m_identifiers.find(key);
        last != m_identifiers.end() && last->second.stamp == stamp)
        return current.emplace(key, last->second).first->second.bundleIdentifier;

    // Stamped before reading: a file that changes meanwhile has another
    // stamp by the next list and is read again then.
    auto bundle = Bundle::open(bundleURL);
    CachedIdentifier read{stamp, bundle ? std::move(bundle->bundleIdentifier) : std::nullopt};
    return current.emplace(key, std::move(read)).first->second.bundleIdentifier;
}

} // namespace dustwick
