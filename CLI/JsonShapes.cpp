// SPDX-License-Identifier: MIT
#include "CLI/JsonShapes.h"

#include "CLI/PathDisplay.h"

namespace dustwick::cli::JsonShapes {

Json path(const std::filesystem::path& path) {
    return PathDisplay::plain(path);
}

Json app(const InstalledApp& app) {
    return Json{{"bundleID", app.bundleID},
                {"name", app.name},
                {"altNames", app.altNames},
                {"path", path(app.bundleURL)},
                {"version", optional(app.version)}};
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
    return "low";
}

Json leftover(const LeftoverItem& item) {
    Json launchAgent = nullptr;
    if (item.launchAgent)
        launchAgent =
            Json{{"label", item.launchAgent->label}, {"isLoaded", item.launchAgent->isLoaded}};
    Json rule = nullptr;
    if (item.rule)
        rule = rawValue(*item.rule);
    return Json{{"path", path(item.url)},
                {"kind", rawValue(item.kind)},
                {"confidence", confidenceName(item.confidence)},
                {"sizeBytes", optional(item.sizeBytes)},
                {"launchAgent", std::move(launchAgent)},
                {"rule", std::move(rule)}};
}

void print(std::ostream& out, const Json& document) {
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    out.flush();
}

} // namespace dustwick::cli::JsonShapes
