// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/RunningApplication.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace dustwick {

// The applications one user is running, read from /proc: every process of
// the user whose executable lies directly in "<Name>.app/Contents/MacOS".
// Processes of other users, processes without such an executable, processes
// whose executable was deleted or replaced, and processes that end or cannot
// be read while the list is made are left out.
//
// Each bundle's identifier is read from its Info.plist once and kept while
// that file's device, inode, size and modification time stay the same; only
// the bundles of the last list are kept.
//
// Not thread-safe: use one object from one thread at a time (the cache is
// not guarded). Objects share nothing, so several may be used at once.
class RunningApplications {
public:
    // The applications of the caller's real user id.
    RunningApplications();
    // The applications of the processes whose real user id is `user`.
    explicit RunningApplications(uid_t user);

    // Every running application, by process id. Several processes of one
    // bundle are each listed. Empty when /proc cannot be listed.
    [[nodiscard]] std::vector<RunningApplication> list();

    // The running applications whose bundle identifier is `bundleIdentifier`:
    // the running copies of one application, by process id; empty when none
    // runs.
    [[nodiscard]] std::vector<RunningApplication> copiesOf(std::string_view bundleIdentifier);

private:
    // What identifies one version of an Info.plist file.
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;

        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    struct CachedIdentifier {
        FileStamp stamp;
        std::optional<std::string> bundleIdentifier;
    };
    // Bundle folder path -> its identifier, as last read.
    using IdentifierCache = std::unordered_map<std::string, CachedIdentifier>;

    // The identifier of the bundle at `bundleURL`: from `current` (this
    // list's cache, which receives it), else from the last list's cache when
    // its Info.plist is unchanged, else read.
    std::optional<std::string> identifierOf(const std::filesystem::path& bundleURL,
                                            IdentifierCache& current) const;

    uid_t m_user;
    IdentifierCache m_identifiers;
};

} // namespace dustwick
