// SPDX-License-Identifier: MIT
#include "Remove/HelperCalls.h"

#include "Remove/HelperTransport.h"

#include <variant>

namespace dustwick::HelperCalls {

// The transport answers only replies of the method's shape, so each call
// takes its alternative of the reply without a check of its own.

Answer<std::string> version(const std::filesystem::path& socketPath,
                            std::chrono::milliseconds timeLimit) {
    // `map` runs the lambda only on a successful answer; a HelperFailure passes through untouched.
    // The transport has already checked the reply's shape against the method, so `std::get` finds
    // a string here.
    return HelperTransport::call(HelperRequest::version(), socketPath, timeLimit)
        .map([](HelperReply&& reply) { return std::get<std::string>(std::move(reply.value)); });
}

Answer<HelperReply::Dictionary> tryTrashSystemItems(const std::vector<std::filesystem::path>& urls,
                                                    const std::filesystem::path& socketPath,
                                                    std::chrono::milliseconds timeLimit) {
    // Each path goes out as its native text, unchanged: "/Applications/X.app/" is sent with its
    // trailing slash, and the daemon judges that exact text.
    std::vector<std::string> paths;
    paths.reserve(urls.size());
    for (const auto& url : urls)
        paths.push_back(url.native());
    // With `untilSent` the time limit bounds only connecting and sending, so a move of a large
    // tree cannot turn into a time-out once the request is sent.
    return HelperTransport::call(HelperRequest::trashSystemItems(std::move(paths)), socketPath,
                                 timeLimit, HelperTransport::Limited::untilSent)
        .map([](HelperReply&& reply) {
            return std::get<HelperReply::Dictionary>(std::move(reply.value));
        });
}

std::map<std::string, std::string> trashSystemItems(const std::vector<std::filesystem::path>& urls,
                                                    const std::filesystem::path& socketPath,
                                                    std::chrono::milliseconds timeLimit) {
    auto answer = tryTrashSystemItems(urls, socketPath, timeLimit);
    if (answer)
        return std::move(*answer);
    // On any failure each requested path gets the connection message; duplicate paths collapse
    // into one key. With no URLs at all the fallback is an empty map, the same as a reply where
    // everything moved cleanly.
    HelperReply::Dictionary fallback;
    for (const auto& url : urls)
        fallback.insert_or_assign(url.native(),
                                  std::string(HelperProtocol::connectionFailedMessage));
    return fallback;
}

Answer<std::optional<std::string>> tryReadBackgroundItems(const std::filesystem::path& socketPath,
                                                          std::chrono::milliseconds timeLimit) {
    return HelperTransport::call(HelperRequest::readBackgroundItems(), socketPath, timeLimit)
        .map([](HelperReply&& reply) -> std::optional<std::string> {
            // The method's reply is either a string or nil. Nil (monostate) becomes nothing, so a
            // dump and "no dump" are the only two outcomes of a successful answer.
            if (auto* text = std::get_if<std::string>(&reply.value))
                return std::move(*text);
            return std::nullopt;
        });
}

std::optional<std::string> readBackgroundItems(const std::filesystem::path& socketPath,
                                               std::chrono::milliseconds timeLimit) {
    // `value_or(std::nullopt)` folds both a failure and a nil reply into nothing, so callers
    // cannot tell them apart.
    return tryReadBackgroundItems(socketPath, timeLimit).value_or(std::nullopt);
}

} // namespace dustwick::HelperCalls
