// SPDX-License-Identifier: MIT
#include "Remove/RemovalRecord.h"

#include "Platform/Utf8.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ctime>
#include <utility>

namespace dustwick {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Why a document cannot be read; thrown inside `fromJson` only, which turns
// it into its error value.
struct Unreadable {
    std::string reason;
};

constexpr char hexDigits[] = "0123456789abcdef";

Json pathValue(const fs::path& path) {
    const std::string& bytes = path.native();
    if (Utf8::isValid(bytes))
        return bytes;
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const unsigned char byte : bytes) {
        hex += hexDigits[byte >> 4];
        hex += hexDigits[byte & 0xF];
    }
    return Json{{"hex", hex}};
}

int hexValue(char digit) {
    for (int value = 0; value < 16; ++value) {
        if (hexDigits[value] == digit)
            return value;
    }
    throw Unreadable{"a path's hexadecimal bytes hold something else"};
}

const Json& member(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key))
        throw Unreadable{std::string("\u201C") + key + "\u201D is missing"};
    return object.at(key);
}

std::string text(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_string())
        throw Unreadable{std::string("\u201C") + key + "\u201D is not a string"};
    return value.get<std::string>();
}

std::optional<std::string> optionalText(const Json& object, const char* key) {
    if (member(object, key).is_null())
        return std::nullopt;
    return text(object, key);
}

std::uint64_t number(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_number_unsigned())
        throw Unreadable{std::string("\u201C") + key + "\u201D is not a whole number"};
    return value.get<std::uint64_t>();
}

fs::path path(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (value.is_string())
        return value.get<std::string>();
    const Json& hexValueOf = member(value, "hex");
    if (!hexValueOf.is_string() || hexValueOf.get_ref<const std::string&>().size() % 2 != 0)
        throw Unreadable{std::string("\u201C") + key + "\u201D is not a path"};
    const std::string& hex = hexValueOf.get_ref<const std::string&>();
    std::string bytes;
    for (std::size_t at = 0; at < hex.size(); at += 2)
        bytes += static_cast<char>(hexValue(hex[at]) * 16 + hexValue(hex[at + 1]));
    return bytes;
}

std::chrono::sys_seconds parsedTime(const std::string& iso) {
    std::tm parts{};
    char zone = 0;
    char rest = 0;
    if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%c", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone,
                    &rest) != 7 ||
        zone != 'Z')
        throw Unreadable{"\u201Ctime\u201D is not a UTC time"};
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return std::chrono::sys_seconds(std::chrono::seconds(timegm(&parts)));
}

std::int64_t changeTime(const Json& object) {
    const Json& value = member(object, "changeTime");
    if (!value.is_number_integer())
        throw Unreadable{"\u201CchangeTime\u201D is not a whole number"};
    return value.get<std::int64_t>();
}

TrashedItem item(const Json& object) {
    if (!member(object, "throughHelper").is_boolean())
        throw Unreadable{"\u201CthroughHelper\u201D is not true or false"};
    return {path(object, "path"),
            path(object, "trashedPath"),
            {number(object, "device"), number(object, "inode")},
            object.at("throughHelper").get<bool>(),
            optionalText(object, "launchAgent"),
            changeTime(object)};
}

} // namespace

std::string RemovalRecord::isoTime() const {
    const std::time_t seconds = time.time_since_epoch().count();
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string RemovalRecord::json() const {
    Json list = Json::array();
    for (const TrashedItem& entry : items) {
        list.push_back(
            {{"path", pathValue(entry.path)},
             {"trashedPath", pathValue(entry.trashedPath)},
             {"device", entry.identity.device},
             {"inode", entry.identity.inode},
             {"changeTime", entry.changeTime},
             {"throughHelper", entry.throughHelper},
             {"launchAgent", entry.unloadedAgent ? Json(*entry.unloadedAgent) : Json()}});
    }
    const Json document{{"format", format},
                        {"time", isoTime()},
                        {"what", what},
                        {"bundleID", bundleID ? Json(*bundleID) : Json()},
                        {"items", std::move(list)}};
    // Names and identifiers come from bundles and may hold any bytes: a
    // broken sequence is kept readable rather than failing the record.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

tl::expected<RemovalRecord, std::string> RemovalRecord::fromJson(std::string id,
                                                                 std::string_view text) {
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded())
        return tl::unexpected(std::string("it is not JSON"));
    try {
        const Json& version = member(document, "format");
        if (!version.is_number_integer() || version.get<int>() != format)
            return tl::unexpected("it has format " + version.dump() + ", not " +
                                  std::to_string(format));
        RemovalRecord record{std::move(id),
                             parsedTime(dustwick::text(document, "time")),
                             dustwick::text(document, "what"),
                             optionalText(document, "bundleID"),
                             {}};
        const Json& list = member(document, "items");
        if (!list.is_array())
            return tl::unexpected(std::string("\u201Citems\u201D is not a list"));
        for (const Json& entry : list)
            record.items.push_back(item(entry));
        return record;
    } catch (const Unreadable& unreadable) {
        return tl::unexpected(unreadable.reason);
    }
}

} // namespace dustwick
