// SPDX-License-Identifier: MIT
#pragma once

#include "Model/LeftoverKind.h"

#include <string>
#include <string_view>
#include <unordered_set>

// The applications whose data the user cannot get back from anywhere else
// (the message history of chat applications), and the kinds of location that
// hold it. Constant sets, built once on first use; thread-safe.
namespace dustwick::SensitiveApps {

// The bundle identifiers of the chat applications, compared exactly (letter
// case included).
[[nodiscard]] const std::unordered_set<std::string>& chatBundleIDs();

// Where their data lies: `containers`, `groupContainers`,
// `applicationSupport`.
[[nodiscard]] const std::unordered_set<LeftoverKind>& dataKinds();

// Whether `bundleID` is exactly one of `chatBundleIDs()`: no lower-casing,
// no prefix test, so a chat application's helper is not one.
[[nodiscard]] bool holdsChatHistory(std::string_view bundleID);

} // namespace dustwick::SensitiveApps
