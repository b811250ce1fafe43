// SPDX-License-Identifier: MIT
#include "Remove/RemovalRecord.h"

#include "Platform/Utf8.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <type_traits>
#include <utility>

namespace dustwick {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Lower-case digits only: `pathValue` writes with them and `fromHex` looks each character up here,
// so an upper-case digit such as "E9" is read as no path.
constexpr char hexDigits[] = "0123456789abcdef";

// Valid UTF-8 is kept as the plain string; any other byte string becomes {"hex": …} with two
// digits per byte, high half first, so 0xE9 is written "e9".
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

// Wraps a member's name in curly quotes for the messages, as in “items” is missing.
std::string quotedKey(const char* key) {
    return std::string("\u201C") + key + "\u201D";
}

// Reads the members of a record's document, noting the first thing that
// is wrong; every read after that answers an empty value, and the record
// is then not used.
class DocumentReader {
public:
    const std::optional<std::string>& problem() const { return m_problem; }

    // A missing member has already failed in `member`; the second failure here is dropped, so the
    // message names the absence rather than the type.
    std::string text(const Json& object, const char* key) {
        const Json& value = member(object, key);
        if (value.is_string())
            return value.get<std::string>();
        fail(quotedKey(key) + " is not a string");
        return {};
    }

    // Only an explicit JSON null gives nothing without a problem: a missing key still fails in
    // `member`, whose null answer then also gives nothing.
    std::optional<std::string> optionalText(const Json& object, const char* key) {
        if (member(object, key).is_null())
            return std::nullopt;
        return text(object, key);
    }

    bool flag(const Json& object, const char* key) {
        const Json& value = member(object, key);
        if (value.is_boolean())
            return value.get<bool>();
        fail(quotedKey(key) + " is not true or false");
        return false;
    }

    // A signed `Number` takes any JSON integer; an unsigned one needs a number the parser holds as
    // unsigned, so a negative device or inode fails.
    template <typename Number>
    Number number(const Json& object, const char* key) {
        const Json& value = member(object, key);
        const bool fits =
            std::is_signed_v<Number> ? value.is_number_integer() : value.is_number_unsigned();
        if (fits)
            return value.get<Number>();
        fail(quotedKey(key) + " is not a whole number");
        return 0;
    }

    fs::path path(const Json& object, const char* key) {
        const Json& value = member(object, key);
        if (value.is_string())
            return value.get<std::string>();
        const Json& hex = value.is_object() && value.contains("hex") ? value.at("hex") : null();
        // The odd-length check comes first because `fromHex` reads in pairs and would reach past
        // the end for the last digit.
        if (!hex.is_string() || hex.get_ref<const std::string&>().size() % 2 != 0) {
            fail(quotedKey(key) + " is not a path");
            return {};
        }
        return fromHex(hex.get_ref<const std::string&>(), key);
    }

    // The eighth conversion catches text after the zone: "2025-06-12T10:15:30Z" fills exactly
    // seven, while a trailing character makes eight and "+01:00" puts '+' in `zone`, both failing.
    std::chrono::sys_seconds time(const Json& object, const char* key) {
        const std::string iso = text(object, key);
        std::tm parts{};
        char zone = 0;
        char rest = 0;
        if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%c", &parts.tm_year, &parts.tm_mon,
                        &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone,
                        &rest) != 7 ||
            zone != 'Z') {
            fail(quotedKey(key) + " is not a UTC time");
            return {};
        }
        // `std::tm` counts years from 1900 and months from zero; `timegm` then reads the fields as
        // UTC.
        parts.tm_year -= 1900;
        parts.tm_mon -= 1;
        return std::chrono::sys_seconds(std::chrono::seconds(timegm(&parts)));
    }

    // The braced list is evaluated left to right, so the first problem reported follows the order
    // throughHelper, path, trashedPath, device, inode, launchAgent, changeTime.
    TrashedItem item(const Json& object) {
        const bool throughHelper = flag(object, "throughHelper");
        return {path(object, "path"),
                path(object, "trashedPath"),
                {number<std::uint64_t>(object, "device"), number<std::uint64_t>(object, "inode")},
                throughHelper,
                optionalText(object, "launchAgent"),
                number<std::int64_t>(object, "changeTime")};
    }

    // Answers a reference to a shared null on failure, so the caller's own type check also fails
    // but only this first message is kept.
    const Json& member(const Json& object, const char* key) {
        if (object.is_object() && object.contains(key))
            return object.at(key);
        fail(quotedKey(key) + " is missing");
        return null();
    }

private:
    // A function-local static, so the reference `member` returns outlives the call.
    static const Json& null() {
        static const Json value;
        return value;
    }

    // Each pair becomes one byte, high * 16 + low: "e9" is 14 * 16 + 9 = 233.
    fs::path fromHex(const std::string& hex, const char* key) {
        std::string bytes;
        for (std::size_t at = 0; at < hex.size(); at += 2) {
            const auto high = std::string_view(hexDigits).find(hex[at]);
            const auto low = std::string_view(hexDigits).find(hex[at + 1]);
            if (high == std::string_view::npos || low == std::string_view::npos) {
                fail(quotedKey(key) + " is not a path");
                return {};
            }
            bytes += static_cast<char>(high * 16 + low);
        }
        return bytes;
    }

    // Only the first problem is told: the later ones follow from it.
    void fail(std::string reason) {
        if (!m_problem)
            m_problem = std::move(reason);
    }

    // Empty as long as every read has succeeded.
    std::optional<std::string> m_problem;
};

} // namespace

// The 32-byte buffer holds the 20 characters of a four-digit year's form with room to spare.
std::string RemovalRecord::isoTime() const {
    const std::time_t seconds = time.time_since_epoch().count();
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Absent `unloadedAgent` and `bundleID` are written as null, which `optionalText` reads back as
// nothing.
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

// Parsing with exceptions off answers a discarded value for text that is not JSON.
tl::expected<RemovalRecord, std::string> RemovalRecord::fromJson(std::string id,
                                                                 std::string_view text) {
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded())
        return tl::unexpected(std::string("it is not JSON"));
    DocumentReader reader;
    // The format is checked before any other member, so a document of another layout gives "it has
    // format 2, not 1" rather than a message about a member it lays out differently.
    const Json& version = reader.member(document, "format");
    if (reader.problem())
        return tl::unexpected(*reader.problem());
    if (!version.is_number_integer() || version.get<int>() != format)
        return tl::unexpected("it has format " + version.dump() + ", not " +
                              std::to_string(format));
    // These reads go on after a failure; their empty values are never used, since the problem is
    // checked before the record is answered.
    RemovalRecord record{std::move(id),
                         reader.time(document, "time"),
                         reader.text(document, "what"),
                         reader.optionalText(document, "bundleID"),
                         {}};
    const Json& items = reader.member(document, "items");
    // A wrong `items` type is reported only when nothing earlier failed, keeping the first problem
    // the one told.
    if (!reader.problem() && !items.is_array())
        return tl::unexpected(std::string("\u201Citems\u201D is not a list"));
    // Stops at the first bad item; the partly filled record is then dropped by the check below.
    for (const Json& entry : items) {
        if (reader.problem())
            break;
        record.items.push_back(reader.item(entry));
    }
    if (reader.problem())
        return tl::unexpected(*reader.problem());
    return record;
}

} // namespace dustwick
