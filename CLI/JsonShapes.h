// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/InstalledApp.h"
#include "Model/LeftoverItem.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The JSON form of the library's records, one function per shape of the
// program's documents. Paths are written without trailing slashes; absent
// optionals are null, never left out.
namespace dustwick::cli::JsonShapes {

using Json = nlohmann::ordered_json;

Json path(const std::filesystem::path& path);

// `bytes` in base64 (RFC 4648, with padding).
std::string base64(std::string_view bytes);

// Sets `key` of `object` to `path(value)` and, only when the path is not
// valid UTF-8 (a file name may hold any bytes, which the document cannot
// carry as text), `key` + "Bytes" to the base64 of its bytes, from which a
// script gets the exact path back. A null `value` sets null and no bytes.
void setPath(Json& object, const std::string& key,
             const std::optional<std::filesystem::path>& value);

// Sets `key` of `object` to the list of `path(value)` of `values`, in order,
// and, only when one of them is not valid UTF-8, `key` + "Bytes" to a list
// of the same length holding the base64 of each such path's bytes and null
// for every other.
void setPaths(Json& object, const std::string& key,
              const std::vector<std::filesystem::path>& values);

template <typename T>
Json optional(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// {"bundleID", "name", "altNames", "path", "version"}, and "pathBytes" as
// `setPath` gives it
Json app(const InstalledApp& app);
// {"bundleID", "name", "altNames"}
Json identity(const AppIdentity& identity);
// {"path", "kind", "confidence", "sizeBytes", "launchAgent", "rule"}, and
// "pathBytes" as `setPath` gives it; the rule is the raw value of the
// extended rule that added the item, null for every other item.
Json leftover(const LeftoverItem& item);

// "low", "medium", "high", "certain".
std::string_view confidenceName(Confidence confidence);

// Prints `document` as the program's one JSON document, followed by a line
// feed. Text that is not valid UTF-8 (file names may hold any bytes) is
// written with U+FFFD in place of each bad byte rather than failing.
void print(std::ostream& out, const Json& document);

} // namespace dustwick::cli::JsonShapes
