// SPDX-License-Identifier: MIT
#include "Protocol/HelperProtocol.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#ifndef DUSTWICK_INSTALLED_APP
#error "DUSTWICK_INSTALLED_APP must name the installed application's executable"
#endif
#ifndef DUSTWICK_INSTALLED_CLI
#error "DUSTWICK_INSTALLED_CLI must name the installed command-line tool"
#endif

namespace dustwick {

// The `#error` guards above turn a build without these macros into a compile failure rather than
// an empty name.
const std::string_view HelperConstants::installedApplication = DUSTWICK_INSTALLED_APP;
const std::string_view HelperConstants::installedCommandLineTool = DUSTWICK_INSTALLED_CLI;

namespace {

using nlohmann::json;

// Parses without exceptions; nlohmann's lexer already refuses strings that
// are not valid UTF-8.
std::optional<json> parsed(std::string_view text) {
    // With exceptions off, bad input yields a discarded value instead of a throw, and no parser
    // callback is installed.
    json document = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded())
        return std::nullopt;
    return document;
}

// Serialises strictly: a string that is not valid UTF-8 makes dump() throw,
// and that is the one exception this file turns into a value.
std::optional<std::string> dumped(const json& document) {
    try {
        return document.dump(-1, ' ', false, json::error_handler_t::strict);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// JSON object keys are unique, so a matching size plus every listed member being present means
// there are no extra members.
bool hasExactly(const json& object, std::initializer_list<std::string_view> members) {
    if (!object.is_object() || object.size() != members.size())
        return false;
    for (std::string_view member : members) {
        if (!object.contains(member))
            return false;
    }
    return true;
}

// Whether `message` is "moved to the Trash; N items still owned by root",
// N one or more decimal digits.
bool isPartlyHandedOver(std::string_view message) {
    const std::string_view prefix = HelperProtocol::partlyHandedOverPrefix;
    const std::string_view suffix = HelperProtocol::partlyHandedOverSuffix;
    // The strict `<=` demands at least one character between prefix and suffix, so an empty count,
    // or a prefix and suffix that overlap, never matches.
    if (message.size() <= prefix.size() + suffix.size() || !message.starts_with(prefix) ||
        !message.ends_with(suffix))
        return false;
    const std::string_view count =
        message.substr(prefix.size(), message.size() - prefix.size() - suffix.size());
    return std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Only a non-negative count reads back as partly handed over. With -1, the "-" fails the digit
// check and `readTrashMessage` answers `other`.
std::string HelperProtocol::partlyHandedOverMessage(std::int64_t stillOwnedByRoot) {
    return std::string(partlyHandedOverPrefix) + std::to_string(stillOwnedByRoot) +
           std::string(partlyHandedOverSuffix);
}

TrashMessage HelperProtocol::readTrashMessage(std::string_view message) {
    using enum TrashMessage;
    if (isPartlyHandedOver(message))
        return partlyHandedOver;
    if (message == outsideAllowedLocationsMessage)
        return outsideAllowedLocations;
    // A message that is the bare prefix, with nothing after it, falls through to `other`; the same
    // holds for the not-authorized prefix below.
    if (message.starts_with(cannotOpenPrefix) && message.size() > cannotOpenPrefix.size())
        return cannotOpenFolder;
    if (message == notRegularFileOrDirectoryMessage)
        return notRegularFileOrDirectory;
    if (message == notAdministratorMessage)
        return notAdministrator;
    if (message == noAuthenticationAgentMessage)
        return noAuthenticationAgent;
    if (message.starts_with(notAuthorizedPrefix) && message.size() > notAuthorizedPrefix.size())
        return notAuthorized;
    if (message == connectionFailedMessage)
        return connectionFailed;
    return other;
}

// The paths are pushed as one element, so a trash request reads
// {"arguments":[["/a","/b"]],"selector":…}, with keys in sorted order because the objects are
// ordered maps. Every other method sends an empty array. The result is nothing when a path is not
// valid UTF-8.
std::optional<std::string> HelperProtocol::encodeRequest(const HelperRequest& request) {
    json arguments = json::array();
    if (request.method == HelperRequest::Method::trashSystemItems)
        arguments.push_back(request.paths);
    return dumped(json{{"selector", HelperRequest::selector(request.method)},
                       {"arguments", std::move(arguments)}});
}

std::optional<HelperRequest> HelperProtocol::decodeRequest(std::string_view payload) {
    const std::optional<json> document = parsed(payload);
    if (!document || !hasExactly(*document, {"selector", "arguments"}))
        return std::nullopt;
    const json& selector = (*document)["selector"];
    const json& arguments = (*document)["arguments"];
    if (!selector.is_string() || !arguments.is_array())
        return std::nullopt;
    const std::optional<HelperRequest::Method> method =
        HelperRequest::methodOfSelector(selector.get_ref<const std::string&>());
    if (!method)
        return std::nullopt;

    HelperRequest request{*method, {}};
    // Methods without arguments are refused unless their array is empty.
    if (*method != HelperRequest::Method::trashSystemItems)
        return arguments.empty() ? std::optional(request) : std::nullopt;

    // A single non-string path rejects the whole request. An empty inner array is accepted and
    // gives no paths.
    if (arguments.size() != 1 || !arguments[0].is_array())
        return std::nullopt;
    request.paths.reserve(arguments[0].size());
    for (const json& path : arguments[0]) {
        if (!path.is_string())
            return std::nullopt;
        request.paths.push_back(path.get<std::string>());
    }
    return request;
}

std::optional<std::string> HelperProtocol::encodeReply(const HelperReply& reply) {
    // The value starts as JSON null, and only the string and dictionary alternatives replace it,
    // so any other alternative is sent as {"reply":null}.
    json value;
    if (const auto* text = std::get_if<std::string>(&reply.value))
        value = *text;
    else if (const auto* dictionary = std::get_if<HelperReply::Dictionary>(&reply.value))
        value = *dictionary;
    return dumped(json{{"reply", std::move(value)}});
}

std::optional<HelperReply> HelperProtocol::decodeReply(HelperRequest::Method method,
                                                       std::string_view payload) {
    const std::optional<json> document = parsed(payload);
    if (!document || !hasExactly(*document, {"reply"}))
        return std::nullopt;
    const json& value = (*document)["reply"];

    // Each method admits its own reply shape. Version needs a string. Background items take null,
    // giving a default reply, or a string. Trash needs an object whose values are all strings.
    switch (method) {
    case HelperRequest::Method::version:
        if (value.is_string())
            return HelperReply{value.get<std::string>()};
        return std::nullopt;
    case HelperRequest::Method::readBackgroundItems:
        if (value.is_null())
            return HelperReply{};
        if (value.is_string())
            return HelperReply{value.get<std::string>()};
        return std::nullopt;
    case HelperRequest::Method::trashSystemItems: {
        if (!value.is_object())
            return std::nullopt;
        HelperReply reply;
        auto& dictionary = reply.value.emplace<HelperReply::Dictionary>();
        // Keys arrive unique from the parsed object, so `emplace` never meets a duplicate. One
        // non-string message rejects the whole reply.
        for (const auto& [key, message] : value.items()) {
            if (!message.is_string())
                return std::nullopt;
            dictionary.emplace(key, message.get<std::string>());
        }
        return reply;
    }
    }
    // Reached only for a method value outside the enumerators handled above.
    return std::nullopt;
}

} // namespace dustwick
