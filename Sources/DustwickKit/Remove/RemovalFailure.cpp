// SPDX-License-Identifier: MIT
#include "Remove/RemovalFailure.h"

#include "Platform/FilePath.h"

#include <string_view>

namespace dustwick {

namespace {

// Whether the line of `reason` speaks of every item skipped alike at once.
bool sharesLine(RemovalFailure::Reason reason) {
    using enum RemovalFailure::Reason;
    // Only these three reasons get a count-first line in `line`, so only they may merge. Every
    // other failure keeps a line naming its own item.
    return reason == helperNotEnabled || reason == systemItemNotForHelper ||
           reason == notAuthorized;
}

bool sameLine(const RemovalFailure& a, const RemovalFailure& b) {
    // Merging needs a shared-line reason on both and equal details. URLs and names may differ,
    // since the merged line names none of them.
    return sharesLine(a.reason) && a.reason == b.reason && a.detail == b.detail;
}

std::string itemLine(const RemovalFailure& failure, std::string_view what) {
    const std::string name =
        failure.name.empty() ? FilePath::lastPathComponent(failure.url) : failure.name;
    return name + ": " + std::string(what);
}

} // namespace

std::string RemovalFailure::line(std::size_t count) const {
    switch (reason) {
    case Reason::helperNotEnabled:
        return std::to_string(count) +
               " system items skipped \u2014 enable the Dustwick helper first.";
    case Reason::systemItemNotForHelper:
        return std::to_string(count) + " system items skipped \u2014 " + detail + ".";
    case Reason::notAuthorized:
        return std::to_string(count) + " items not moved \u2014 " + detail + ".";
    case Reason::bundleNotForHelper:
        return itemLine(*this, "not moved \u2014 " + detail + ".");
    case Reason::linkedBundle:
        return itemLine(*this, "it is a link to " + detail + "; remove the application there.");
    case Reason::notMoved:
    case Reason::helperRefused:
    case Reason::helperUnreachable:
    // For these reasons `detail` is the whole text after the item's name, and `count` is unused.
    case Reason::partlyHandedOver:
        break;
    }
    return itemLine(*this, detail);
}

std::vector<std::string> RemovalFailure::lines(const std::vector<RemovalFailure>& failures) {
    std::vector<std::string> result;
    for (auto first = failures.begin(); first != failures.end();) {
        auto last = first + 1;
        while (last != failures.end() && sameLine(*first, *last))
            ++last;
        // Only consecutive matches merge. Two helperNotEnabled failures and then one notMoved give
        // a line counting 2, then one item line. A matching failure further down starts a new
        // group.
        result.push_back(first->line(static_cast<std::size_t>(last - first)));
        first = last;
    }
    return result;
}

} // namespace dustwick
