// SPDX-License-Identifier: MIT
#include "Platform/Bundle.h"

#include "Platform/PropertyList.h"

#include <sys/stat.h>

namespace dustwick {
namespace {

// Whether something exists at `path`, links followed.
bool itemExists(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

bool isFolder(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::optional<Bundle> Bundle::open(const std::filesystem::path& url) {
    if (!isFolder(url))
        return std::nullopt;
    Bundle bundle;
    bundle.url = url;
    if (auto info = PropertyList::readDictionary(infoPlistURL(url)))
        bundle.infoDictionary = std::move(*info);
    const std::string* identifier = stringForKey(bundle.infoDictionary, "CFBundleIdentifier");
    if (identifier != nullptr && !identifier->empty())
        bundle.bundleIdentifier = *identifier;
    return bundle;
}

std::filesystem::path Bundle::infoPlistURL(const std::filesystem::path& url) {
    // A modern bundle keeps its Info.plist in Contents; a flat one (an iOS
    // app, some helpers) at the top.
    auto contentsInfo = url / "Contents" / "Info.plist";
    return itemExists(contentsInfo) ? contentsInfo : url / "Info.plist";
}

} // namespace dustwick
