// SPDX-License-Identifier: MIT
#include "Remove/RemovalFailure.h"

#include "Platform/FilePath.h"

#include <string_view>

namespace dustwick {

namespace {

// Whether the line of `reason` speaks of every item skipped alike at once.
bool sharesLine(RemovalFailure::Reason reason) {
    using enum RemovalFailure::Reason;
    return reason == helperNotEnabled || reason == systemItemNotForHelper ||
           reason == notAuthorized;
}

bool sameLine(const RemovalFailure& a, const RemovalFailure& b) {
    return sharesLine(a.reason) && a.reason == b.reason && a.detail == b.detail;
}

std::string itemLine(const std::filesystem::path& url, std::string_view what) {
    return FilePath::lastPathComponent(url) + ": " + std::string(what);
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
        return itemLine(url, "not moved \u2014 " + detail + ".");
    case Reason::linkedBundle:
        return itemLine(url, "it is a link to " + detail + "; remove the application there.");
    case Reason::notMoved:
    case Reason::helperRefused:
    case Reason::helperUnreachable:
    case Reason::partlyHandedOver:
        break;
    }
    return itemLine(url, detail);
}

std::vector<std::string> RemovalFailure::lines(const std::vector<RemovalFailure>& failures) {
    std::vector<std::string> result;
    for (auto first = failures.begin(); first != failures.end();) {
        auto last = first + 1;
        while (last != failures.end() && sameLine(*first, *last))
            ++last;
        result.push_back(first->line(static_cast<std::size_t>(last - first)));
        first = last;
    }
    return result;
}

} // namespace dustwick
