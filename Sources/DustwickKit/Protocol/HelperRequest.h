// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dustwick {

// One call to the helper daemon: which of its three methods, and the paths of
// a trash call.
struct HelperRequest {
    enum class Method { version, trashSystemItems, readBackgroundItems };

    Method method = Method::version;
    std::vector<std::string> paths; // trashSystemItems only; empty otherwise

    static HelperRequest version() { return {Method::version, {}}; }
    static HelperRequest trashSystemItems(std::vector<std::string> paths) {
        return {Method::trashSystemItems, std::move(paths)};
    }
    static HelperRequest readBackgroundItems() { return {Method::readBackgroundItems, {}}; }

    // The method's selector on the wire: "versionWithReply:",
    // "trashSystemItemsWithPaths:reply:", "readBackgroundItemsWithReply:".
    static std::string_view selector(Method method);
    // The method of an exact selector; nothing for any other text.
    static std::optional<Method> methodOfSelector(std::string_view selector);

    friend bool operator==(const HelperRequest&, const HelperRequest&) = default;
};

} // namespace dustwick
