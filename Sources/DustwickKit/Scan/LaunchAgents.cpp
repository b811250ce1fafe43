// SPDX-License-Identifier: MIT
#include "Scan/LaunchAgents.h"

#include "Platform/LaunchJob.h"
#include "Platform/Launchctl.h"
#include "Platform/Unicode.h"
#include "Scan/Matcher.h"

namespace dustwick::LaunchAgents {

std::optional<std::string> program(const std::filesystem::path& forPlistAt) {
    return LaunchJob::program(forPlistAt);
}

std::optional<LaunchAgentInfo> info(const std::filesystem::path& forPlistAt,
                                    const std::filesystem::path& tool) {
    auto label = LaunchJob::label(forPlistAt);
    if (!label)
        return std::nullopt;
    // isLoaded reads the label before it is moved into the result, so this order must stay. A file
    // without a label returns earlier and never starts launchctl.
    const bool loaded = isLoaded(*label, tool);
    return LaunchAgentInfo{std::move(*label), loaded};
}

bool isLoaded(std::string_view label, const std::filesystem::path& tool) {
    // print and bootout build the same gui target from the label, so the job unload stops is the
    // one isLoaded reports.
    return launchctl({"print", Launchctl::guiTarget(label)}, tool);
}

bool unload(std::string_view label, const std::filesystem::path& tool) {
    return launchctl({"bootout", Launchctl::guiTarget(label)}, tool);
}

bool launchctl(const std::vector<std::string>& arguments, const std::filesystem::path& tool) {
    return Launchctl::run(arguments, tool);
}

bool belongsTo(const LaunchAgentInfo& agent, std::string_view bundleID) {
    // Both sides are lower-cased and composed here, so "com.Example.App.helper" is keyed by
    // "com.example.app" whatever the case or Unicode form of either input.
    return Matcher::isKeyedBy(Unicode::lowercasedNFC(agent.label),
                              Unicode::lowercasedNFC(bundleID));
}

} // namespace dustwick::LaunchAgents
