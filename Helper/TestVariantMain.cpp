// SPDX-License-Identifier: MIT
// A test variant of the helper daemon, built from the same sources and never
// installed. Everything the production daemon fixes comes from its arguments,
// so that end-to-end tests can run it against a temporary folder. It asks
// polkit as the daemon does, on the bus DBUS_SYSTEM_BUS_ADDRESS names, which
// tests point at a private bus with a stand-in authority.
//
//   --socket PATH           the socket to bind when not started by systemd
//   --allow-client EXE      a program whose processes may connect (repeatable)
//   --applications DIR      the applications root
//   --library-root DIR      an allowed Library folder (repeatable)
//   --home UID=DIR          the home folder of a user id (repeatable; other
//                           users have none)
//   --administrator UID     a user id counted as administrator (repeatable)
//   --administrator-groups  use the group-database rule instead
//   --background-tool PATH  the tool run for a read request
//   --transfer-time-limit MS
//                           how long a client may take to send its request,
//                           and to take in its reply, in milliseconds
//   --idle-time-limit MS    how long the daemon waits for a connection before
//                           it ends, in milliseconds
//   --authorization-time-limit MS
//                           how long the daemon waits for the authority's
//                           answer, in milliseconds
#include "Helper/HelperListener.h"
#include "Helper/HelperServiceConfiguration.h"
#include "Helper/ListenerDelegate.h"
#include "Helper/PolkitAuthority.h"
#include "Helper/SystemAccounts.h"
#include "Platform/Decimal.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A user id; the all-ones value means "no user" to the system calls.
std::optional<uid_t> userID(std::string_view text) {
    const std::optional<uid_t> uid = dustwick::Decimal::parse<uid_t>(text);
    if (uid == static_cast<uid_t>(-1))
        return std::nullopt;
    return uid;
}

std::optional<std::chrono::milliseconds> milliseconds(std::string_view text) {
    const auto value = dustwick::Decimal::parse<std::chrono::milliseconds::rep>(text);
    if (!value || *value <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(*value);
}

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s --socket PATH [--allow-client EXE]... --applications DIR\n"
                 "       [--library-root DIR]... [--home UID=DIR]...\n"
                 "       [--administrator UID]... [--administrator-groups]\n"
                 "       [--background-tool PATH] [--transfer-time-limit MS]\n"
                 "       [--idle-time-limit MS] [--authorization-time-limit MS]\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace dustwick;
    std::filesystem::path socketPath;
    std::vector<std::filesystem::path> allowedClients;
    HelperServiceConfiguration configuration;
    std::map<uid_t, std::filesystem::path> homes;
    std::set<uid_t> administrators;
    bool administratorGroups = false;
    HelperListener::Limits limits;

    for (int index = 1; index < argc; ++index) {
        const std::string_view option = argv[index];
        if (option == "--administrator-groups") {
            administratorGroups = true;
            continue;
        }
        if (index + 1 >= argc)
            return usage(argv[0]);
        const std::string_view value = argv[++index];
        if (option == "--socket") {
            socketPath = value;
        } else if (option == "--allow-client") {
            allowedClients.emplace_back(value);
        } else if (option == "--applications") {
            configuration.applicationsRoot = value;
        } else if (option == "--library-root") {
            configuration.libraryRoots.emplace_back(value);
        } else if (option == "--background-tool") {
            configuration.backgroundTaskTool = value;
        } else if (option == "--home") {
            const std::size_t equals = value.find('=');
            const auto uid = userID(value.substr(0, equals));
            if (equals == std::string_view::npos || !uid)
                return usage(argv[0]);
            homes[*uid] = value.substr(equals + 1);
        } else if (option == "--transfer-time-limit" || option == "--idle-time-limit") {
            const auto limit = milliseconds(value);
            if (!limit)
                return usage(argv[0]);
            (option == "--idle-time-limit" ? limits.idle : limits.transfer) = *limit;
        } else if (option == "--authorization-time-limit") {
            const auto limit = milliseconds(value);
            if (!limit)
                return usage(argv[0]);
            configuration.authorizationTimeLimit = *limit;
        } else if (option == "--administrator") {
            const auto uid = userID(value);
            if (!uid)
                return usage(argv[0]);
            administrators.insert(*uid);
        } else {
            return usage(argv[0]);
        }
    }
    if (socketPath.empty() || configuration.applicationsRoot.empty())
        return usage(argv[0]);

    configuration.homeDirectory = [homes](uid_t uid) -> std::optional<std::filesystem::path> {
        if (const auto found = homes.find(uid); found != homes.end())
            return found->second;
        return std::nullopt;
    };
    if (administratorGroups)
        configuration.isAdministrator = SystemAccounts::isAdministrator;
    else
        configuration.isAdministrator = [administrators](uid_t uid) {
            return administrators.count(uid) != 0;
        };

    configuration.authorize = PolkitAuthority::check;

    return HelperListener::start(socketPath, ListenerDelegate(std::move(allowedClients)),
                                 std::move(configuration), limits);
}
