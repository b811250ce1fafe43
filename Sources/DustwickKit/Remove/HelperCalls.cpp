// SPDX-License-Identifier: MIT
#include "Remove/HelperCalls.h"

#include <variant>

namespace dustwick {

std::map<std::string, std::string>
HelperCalls::trashSystemItems(const std::vector<std::filesystem::path>& urls,
                              const std::filesystem::path& socketPath) {
    std::vector<std::string> paths;
    paths.reserve(urls.size());
    for (const auto& url : urls)
        paths.push_back(url.native());

    return withHelper(
        HelperRequest::trashSystemItems(paths),
        [](const HelperReply& reply) -> std::optional<HelperReply::Dictionary> {
            if (const auto* dictionary = std::get_if<HelperReply::Dictionary>(&reply.value))
                return *dictionary;
            return std::nullopt;
        },
        [&paths] {
            HelperReply::Dictionary fallback;
            for (const auto& path : paths)
                fallback.insert_or_assign(path,
                                          std::string(HelperProtocol::connectionFailedMessage));
            return fallback;
        },
        socketPath);
}

std::optional<std::string>
HelperCalls::readBackgroundItems(const std::filesystem::path& socketPath) {
    // The result type is itself optional, so the body wraps it once more:
    // the outer level says whether the reply had the method's shape.
    return withHelper(
        HelperRequest::readBackgroundItems(),
        [](const HelperReply& reply) -> std::optional<std::optional<std::string>> {
            if (std::holds_alternative<std::monostate>(reply.value))
                return std::optional<std::string>{};
            if (const auto* text = std::get_if<std::string>(&reply.value))
                return std::optional<std::string>{*text};
            return std::nullopt;
        },
        [] { return std::optional<std::string>{}; }, socketPath);
}

} // namespace dustwick
