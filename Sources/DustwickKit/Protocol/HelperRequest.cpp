// SPDX-License-Identifier: MIT
#include "Protocol/HelperRequest.h"

#include <array>
#include <utility>

namespace dustwick {

namespace {

// The one table both lookups read, each method paired with exactly one selector, so `selector` and
// `methodOfSelector` stay each other's inverse.
constexpr std::array<std::pair<HelperRequest::Method, std::string_view>, 3> selectors = {{
    {HelperRequest::Method::version, "versionWithReply:"},
    {HelperRequest::Method::trashSystemItems, "trashSystemItemsWithPaths:reply:"},
    {HelperRequest::Method::readBackgroundItems, "readBackgroundItemsWithReply:"},
}};

} // namespace

std::string_view HelperRequest::selector(Method method) {
    for (const auto& [candidate, text] : selectors) {
        if (candidate == method)
            return text;
    }
    // Reached only by a Method value outside the three listed, such as a cast integer; the empty
    // view then matches no selector on the way back.
    return {};
}

std::optional<HelperRequest::Method> HelperRequest::methodOfSelector(std::string_view selector) {
    for (const auto& [candidate, text] : selectors) {
        // The match is exact, byte for byte: "versionWithReply" without its colon, or the same
        // words in another case, finds nothing.
        if (text == selector)
            return candidate;
    }
    return std::nullopt;
}

} // namespace dustwick
