// SPDX-License-Identifier: MIT
#include "Platform/LaunchJob.h"

#include "Platform/PropertyList.h"
#include "Platform/PropertyValue.h"

#include <algorithm>

namespace dustwick::LaunchJob {

std::optional<std::string> program(const std::filesystem::path& plist) {
    const auto job = PropertyList::readDictionary(plist);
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

std::optional<std::string> label(const std::filesystem::path& plist) {
    const auto job = PropertyList::readDictionary(plist);
    if (!job)
        return std::nullopt;
    const std::string* label = stringForKey(*job, "Label");
    if (label == nullptr)
        return std::nullopt;
    return *label;
}

} // namespace dustwick::LaunchJob
