// SPDX-License-Identifier: MIT
#include "CLI/JsonShapes.h"

#include "CLI/PathDisplay.h"
#include "Platform/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace dustwick::cli::JsonShapes {

Json path(const std::filesystem::path& path) {
    return PathDisplay::plain(path);
}

// Each three-byte group becomes four characters. A short final group keeps count + 1 characters
// and pads the rest with "=". For the single byte 0x4D, the group is 0x4D0000, its digits 19 and
// 16 give "TQ", and the result is "TQ==".
std::string base64(std::string_view bytes) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // This is exactly the output length: four characters for each started group of three bytes.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t index = 0; index < bytes.size(); index += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - index);
        std::uint32_t group = 0;
        for (std::size_t offset = 0; offset < 3; ++offset) {
            // Shifting on every pass, even past count, puts the bytes in the top of the 24-bit
            // group with zeros for the missing ones.
            group <<= 8;
            if (offset < count)
                group |= static_cast<unsigned char>(bytes[index + offset]);
        }
        for (std::size_t digit = 0; digit < 4; ++digit) {
            text += digit <= count ? alphabet[(group >> (18 - 6 * digit)) & 0x3f] : '=';
        }
    }
    return text;
}

namespace {

// The base64 of the bytes of `value`'s JSON form when they are not valid
// UTF-8; nothing when the text carries them as they are.
std::optional<std::string> bytesOf(const std::filesystem::path& value) {
    const std::string text = PathDisplay::plain(value);
    if (Utf8::isValid(text))
        return std::nullopt;
    return base64(text);
}

} // namespace

void setPath(Json& object, const std::string& key,
             const std::optional<std::filesystem::path>& value) {
    // An absent path writes null and never adds the Bytes key, so a reader finds the key present
    // in both cases.
    if (!value) {
        object[key] = nullptr;
        return;
    }
    object[key] = path(*value);
    if (const auto bytes = bytesOf(*value))
        object[key + "Bytes"] = *bytes;
}

void setPaths(Json& object, const std::string& key,
              const std::vector<std::filesystem::path>& values) {
    auto texts = Json::array();
    auto bytes = Json::array();
    // Tracks whether any path needed bytes. The bytes list is attached only in that case.
    bool anyBytes = false;
    for (const auto& value : values) {
        texts.push_back(path(value));
        const auto encoded = bytesOf(value);
        anyBytes = anyBytes || encoded.has_value();
        // Valid paths get a null, so the indices of the bytes list match the indices of the texts
        // list.
        bytes.push_back(optional(encoded));
    }
    object[key] = std::move(texts);
    if (anyBytes)
        object[key + "Bytes"] = std::move(bytes);
}

Json app(const InstalledApp& app) {
    Json object{{"bundleID", app.bundleID}, {"name", app.name}, {"altNames", app.altNames}};
    setPath(object, "path", app.bundleURL);
    object["version"] = optional(app.version);
    return object;
}

Json identity(const AppIdentity& identity) {
    return Json{
        {"bundleID", identity.bundleID}, {"name", identity.name}, {"altNames", identity.altNames}};
}

std::string_view confidenceName(Confidence confidence) {
    switch (confidence) {
    case Confidence::low:
        return "low";
    case Confidence::medium:
        return "medium";
    case Confidence::high:
        return "high";
    case Confidence::certain:
        return "certain";
    }
    // Reached only for a value outside the four named ones, which then reads as "low".
    return "low";
}

Json leftover(const LeftoverItem& item) {
    Json launchAgent = nullptr;
    if (item.launchAgent)
        launchAgent =
            Json{{"label", item.launchAgent->label}, {"isLoaded", item.launchAgent->isLoaded}};
    Json rule = nullptr;
    // Only an item that carries a rule gets one. Every other item writes null, so the key is
    // always present.
    if (item.rule)
        rule = rawValue(*item.rule);
    Json object = Json::object();
    setPath(object, "path", item.url);
    object["kind"] = rawValue(item.kind);
    object["confidence"] = confidenceName(item.confidence);
    object["sizeBytes"] = optional(item.sizeBytes);
    object["launchAgent"] = std::move(launchAgent);
    object["rule"] = std::move(rule);
    return object;
}

void print(std::ostream& out, const Json& document) {
    // Indents by two spaces and keeps non-ASCII as UTF-8 instead of escaping it. The replace
    // handler keeps invalid UTF-8 from throwing, and the flush sends the whole document out before
    // the command returns.
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    out.flush();
}

} // namespace dustwick::cli::JsonShapes
