// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace dustwick {

// One item a removal did not move as asked (`RemovalFlow::moveSelected`),
// and why. The user reads its line (`lines`); a caller that acts on a
// failure reads `reason`, never the words.
struct RemovalFailure {
    enum class Reason {
        // The move to the Trash failed; `detail` is the error's description.
        notMoved,
        // A system item that needs the daemon, which is not enabled: not
        // asked, and the item stays.
        helperNotEnabled,
        // A system item the daemon cannot take, enabled or not; `detail` says
        // why. Not asked, and the item stays.
        systemItemNotForHelper,
        // The bundle the user may not move, which the daemon cannot take;
        // `detail` says why. The bundle stays.
        bundleNotForHelper,
        // The bundle is a symbolic link, which is never moved; `detail` is
        // where it leads.
        linkedBundle,
        // The daemon did not move the item; `detail` is its message.
        helperRefused,
        // No reply came from the daemon (`detail` is the client's message for
        // that); the item stays.
        helperUnreachable,
        // The daemon moved the item into the Trash but could not hand all of
        // it over to the user; `detail` is its message.
        partlyHandedOver,
        // The system's authority did not authorize the daemon to move the
        // item; `detail` is the daemon's message, the same for every item of
        // its request.
        notAuthorized,
    };

    std::filesystem::path url;
    Reason reason = Reason::notMoved;
    std::string detail = {};
    // What the user calls the item where the URL's last component would not
    // say it (a developer cache's title); empty for that component.
    std::string name = {};

    // Whether the item is in the Trash all the same.
    [[nodiscard]] bool isMoved() const { return reason == Reason::partlyHandedOver; }

    // The lines the user is shown for `failures`, in their order: "FILE: "
    // and what happened, FILE being `name` or else the URL's last component,
    // for one item.
    // The system items skipped for one reason share one line, the count
    // first: "N system items skipped — enable the Dustwick helper first." or
    // "N system items skipped — WHY."; so do the items the authority refused
    // alike: "N items not moved — MESSAGE.".
    [[nodiscard]] static std::vector<std::string>
    lines(const std::vector<RemovalFailure>& failures);

    // The line of this failure alone; for a skipped system item, of `count`
    // items skipped alike.
    [[nodiscard]] std::string line(std::size_t count = 1) const;

    friend bool operator==(const RemovalFailure&, const RemovalFailure&) = default;
};

} // namespace dustwick
