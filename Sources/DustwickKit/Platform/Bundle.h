// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/PropertyValue.h"

#include <filesystem>
#include <optional>
#include <string>

namespace dustwick {

// A bundle folder as the platform's bundle reader sees it. Nothing is cached:
// every `open` reads the disk again.
struct Bundle {
    std::filesystem::path url;
    // The top-level dictionary of the bundle's Info.plist; empty when the file
    // is missing, unreadable, malformed or not a dictionary.
    PropertyDictionary infoDictionary;
    // CFBundleIdentifier when it is a non-empty string.
    std::optional<std::string> bundleIdentifier;

    // The bundle at `url`: any folder (links followed) opens; its Info.plist is
    // "Contents/Info.plist", or a top-level "Info.plist" when the former does
    // not exist. Nothing when `url` is not a folder.
    [[nodiscard]] static std::optional<Bundle> open(const std::filesystem::path& url);

    // The Info.plist `open` reads for the bundle at `url`: "Contents/Info.plist"
    // when something exists there, else the top-level "Info.plist" (which may
    // not exist either).
    [[nodiscard]] static std::filesystem::path infoPlistURL(const std::filesystem::path& url);

    friend bool operator==(const Bundle&, const Bundle&) = default;
};

} // namespace dustwick
