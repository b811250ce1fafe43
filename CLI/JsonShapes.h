// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/InstalledApp.h"
#include "Model/LeftoverItem.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <ostream>

// The JSON form of the library's records, one function per shape of the
// program's documents. Paths are written without trailing slashes; absent
// optionals are null, never left out.
namespace dustwick::cli::JsonShapes {

using Json = nlohmann::ordered_json;

Json path(const std::filesystem::path& path);

template <typename T>
Json optional(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// {"bundleID", "name", "altNames", "path", "version"}
Json app(const InstalledApp& app);
// {"bundleID", "name", "altNames"}
Json identity(const AppIdentity& identity);
// {"path", "kind", "confidence", "sizeBytes", "launchAgent", "rule"}; the
// rule is the raw value of the extended rule that added the item, null for
// every other item.
Json leftover(const LeftoverItem& item);

// "low", "medium", "high", "certain".
std::string_view confidenceName(Confidence confidence);

// Prints `document` as the program's one JSON document, followed by a line
// feed. Text that is not valid UTF-8 (file names may hold any bytes) is
// written with U+FFFD in place of each bad byte rather than failing.
void print(std::ostream& out, const Json& document);

} // namespace dustwick::cli::JsonShapes
