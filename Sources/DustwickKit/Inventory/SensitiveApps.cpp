// SPDX-License-Identifier: MIT
#include "Inventory/SensitiveApps.h"

namespace dustwick::SensitiveApps {

// The function-local static is built on the first call, its initialisation is thread-safe under
// the language rules, and the reference stays valid until program exit.
const std::unordered_set<std::string>& chatBundleIDs() {
    static const std::unordered_set<std::string> identifiers{
        "com.tencent.xinWeChat",     "com.tencent.qq",
        "com.tdesktop.Telegram",     "ru.keepcoder.Telegram",
        "net.whatsapp.WhatsApp",     "com.hnc.Discord",
        "com.tinyspeck.slackmacgap", "org.whispersystems.signal-desktop",
        "com.electron.lark",         "com.electron.lark.international",
        "com.larksuite.larkApp",     "com.tencent.WeWorkMac",
        "com.alibaba.DingTalkMac",   "com.microsoft.teams",
        "com.microsoft.teams2",
    };
    return identifiers;
}

// This follows the same build-once pattern, hashing the enumeration through the standard library's
// `std::hash` for enumerations.
const std::unordered_set<LeftoverKind>& dataKinds() {
    static const std::unordered_set<LeftoverKind> kinds{
        LeftoverKind::containers,
        LeftoverKind::groupContainers,
        LeftoverKind::applicationSupport,
    };
    return kinds;
}

bool holdsChatHistory(std::string_view bundleID) {
    // The view is copied into a `std::string` to match the set's key type. The match is exact, so
    // "com.hnc.Discord.helper" answers false.
    return chatBundleIDs().contains(std::string(bundleID));
}

} // namespace dustwick::SensitiveApps
