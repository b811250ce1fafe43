// SPDX-License-Identifier: MIT
#include "Helper/SystemAccounts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <string_view>

namespace dustwick {

namespace {

// The fields of a password entry, copied out of the lookup buffer so that they outlive it; a null
// name or home is kept as an empty string.
struct Account {
    std::string name;
    gid_t primaryGroup = 0;
    std::string home;
};

// The reentrant lookups fill a caller's buffer and say ERANGE when it is too
// small; the buffer grows until the entry fits (bounded, so that a broken
// name service cannot make the daemon allocate without end).
constexpr std::size_t maximumBuffer = std::size_t{1} << 20;

// Looks the user up with getpwuid_r and retries with a doubled buffer on ERANGE: 1024, 2048 and so
// on up to 1 MiB after ten doublings. ERANGE at that size, any other error, or no entry gives
// nothing.
std::optional<Account> account(uid_t uid) {
    std::vector<char> buffer(1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < maximumBuffer) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr)
            return std::nullopt;
        // The strings are copied here because the entry's pointers point into `buffer`, which is
        // freed on return.
        return Account{entry.pw_name ? entry.pw_name : "", entry.pw_gid,
                       entry.pw_dir ? entry.pw_dir : ""};
    }
}

// Uses the same retry scheme as account; a group entry without a name gives nothing.
std::optional<std::string> groupName(gid_t gid) {
    std::vector<char> buffer(1024);
    for (;;) {
        group entry{};
        group* found = nullptr;
        const int error = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < maximumBuffer) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || entry.gr_name == nullptr)
            return std::nullopt;
        return std::string(entry.gr_name);
    }
}

} // namespace

std::optional<std::filesystem::path> SystemAccounts::homeDirectory(uid_t uid) {
    const std::optional<Account> entry = account(uid);
    // An entry with an empty home counts as having no home folder.
    if (!entry || entry->home.empty())
        return std::nullopt;
    return std::filesystem::path(entry->home);
}

std::vector<std::string> SystemAccounts::groupNames(uid_t uid) {
    const std::optional<Account> entry = account(uid);
    if (!entry || entry->name.empty())
        return {};
    // There is room for 32 groups at first; getgrouplist puts the primary group in the list too.
    std::vector<gid_t> groups(32);
    for (;;) {
        int count = static_cast<int>(groups.size());
        // On success `count` is the number stored, so the vector is trimmed to it.
        if (::getgrouplist(entry->name.c_str(), entry->primaryGroup, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(count));
            break;
        }
        // -1 with `count` set to the number needed.
        if (count <= static_cast<int>(groups.size()) || count > 65536)
            return {};
        // The vector grows to exactly the size asked for, and the loop calls again, because the
        // list can change between calls.
        groups.resize(static_cast<std::size_t>(count));
    }
    std::vector<std::string> names;
    // Groups whose name cannot be looked up are skipped, so there can be fewer names than groups.
    for (gid_t gid : groups) {
        if (auto name = groupName(gid))
            names.push_back(std::move(*name));
    }
    return names;
}

bool SystemAccounts::isAdministrator(uid_t uid) {
    static constexpr std::array<std::string_view, 3> administratorGroups = {"sudo", "wheel",
                                                                            "admin"};
    // An unknown user yields an empty list and so is no administrator; the names must match
    // exactly, case included.
    const std::vector<std::string> names = groupNames(uid);
    return std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return std::find(administratorGroups.begin(), administratorGroups.end(), name) !=
               administratorGroups.end();
    });
}

} // namespace dustwick
