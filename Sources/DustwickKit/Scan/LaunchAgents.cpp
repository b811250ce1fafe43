// SPDX-License-Identifier: MIT
#include "Scan/LaunchAgents.h"

#include "Platform/ProcessRunner.h"
#include "Platform/PropertyList.h"
#include "Platform/PropertyValue.h"
#include "Scan/NameText.h"

#include <algorithm>
#include <unistd.h>

namespace dustwick::LaunchAgents {
namespace {

// The job `label` in the current user's GUI domain: "gui/<uid>/<label>".
std::string guiTarget(std::string_view label) {
    return "gui/" + std::to_string(getuid()) + "/" + std::string(label);
}

} // namespace

std::optional<std::string> program(const std::filesystem::path& forPlistAt) {
    const auto job = PropertyList::readDictionary(forPlistAt);
    if (!job)
        return std::nullopt;

    std::optional<std::string> path;
    if (const std::string* program = stringForKey(*job, "Program")) {
        path = *program;
    } else if (const auto found = job->find("ProgramArguments"); found != job->end()) {
        // Only a list of strings counts; one element of another type spoils
        // the whole list, as a typed read of it would fail.
        const PropertyArray* arguments = found->second.array();
        if (arguments && !arguments->empty() &&
            std::all_of(arguments->begin(), arguments->end(),
                        [](const PropertyValue& argument) { return argument.string(); }))
            path = *arguments->front().string();
    }
    // launchd would look a bare program name up itself; we cannot tell which
    // file that is, so only absolute paths name a program here.
    if (!path || !path->starts_with('/'))
        return std::nullopt;
    return path;
}

std::optional<LaunchAgentInfo> info(const std::filesystem::path& forPlistAt,
                                    const std::filesystem::path& tool) {
    const auto job = PropertyList::readDictionary(forPlistAt);
    if (!job)
        return std::nullopt;
    const std::string* label = stringForKey(*job, "Label");
    if (label == nullptr)
        return std::nullopt;
    return LaunchAgentInfo{*label, isLoaded(*label, tool)};
}

bool isLoaded(std::string_view label, const std::filesystem::path& tool) {
    return launchctl({"print", guiTarget(label)}, tool);
}

bool unload(std::string_view label, const std::filesystem::path& tool) {
    return launchctl({"bootout", guiTarget(label)}, tool);
}

bool launchctl(const std::vector<std::string>& arguments, const std::filesystem::path& tool) {
    const auto result = ProcessRunner::run(tool, arguments, ProcessRunner::Output::discard);
    return result && result->succeeded();
}

bool belongsTo(const LaunchAgentInfo& agent, std::string_view bundleID) {
    return NameText::isKeyedBy(NameText::lowered(agent.label), NameText::lowered(bundleID));
}

} // namespace dustwick::LaunchAgents
