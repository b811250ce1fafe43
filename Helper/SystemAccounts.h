// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The password and group databases (through the system's name services), as
// the daemon reads them about its callers. Thread-safe.
namespace dustwick::SystemAccounts {

// The home folder recorded for `uid`; nothing when the user has no entry or
// the entry has no home folder.
std::optional<std::filesystem::path> homeDirectory(uid_t uid);

// The names of the groups of `uid`: the group database's list for the user's
// name and primary group (getgrouplist). Empty when the user has no entry;
// groups without a name are left out.
std::vector<std::string> groupNames(uid_t uid);

// Whether `uid` is an administrator: one of its groups is "sudo", "wheel" or
// "admin".
bool isAdministrator(uid_t uid);

} // namespace dustwick::SystemAccounts
