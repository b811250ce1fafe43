// SPDX-License-Identifier: MIT
#include "Platform/Locations.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

// The value of `name` when it is set to an absolute path.
std::optional<std::filesystem::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::filesystem::path(value);
}

// The home folder the password database gives the real user id; empty when
// the user has no entry. getpwuid_r, because getpwuid's static result would
// be shared between threads.
std::filesystem::path passwordDatabaseHome() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    for (;;) {
        passwd entry{};
        passwd* result = nullptr;
        const int status = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result);
        if (status == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0 || result == nullptr || result->pw_dir == nullptr)
            return {};
        return std::filesystem::path(result->pw_dir);
    }
}

} // namespace

Locations Locations::fromEnvironment() {
    Locations locations;
    if (auto home = absoluteVariable("HOME"))
        locations.home = std::move(*home);
    else
        locations.home = passwordDatabaseHome();
    if (auto root = absoluteVariable("DUSTWICK_SYSTEM_ROOT"))
        locations.systemRoot = std::move(*root);
    if (auto tool = absoluteVariable("DUSTWICK_LAUNCHCTL"))
        locations.launchctl = std::move(*tool);
    if (auto tool = absoluteVariable("DUSTWICK_SFLTOOL"))
        locations.sfltool = std::move(*tool);
    return locations;
}

std::filesystem::path Locations::systemPath(std::string_view absolutePath) const {
    if (systemRoot.native().find_first_not_of('/') == std::string::npos)
        return std::filesystem::path(absolutePath);
    const std::size_t start = absolutePath.find_first_not_of('/');
    if (start == std::string_view::npos)
        return systemRoot;
    return systemRoot / absolutePath.substr(start);
}

} // namespace dustwick
