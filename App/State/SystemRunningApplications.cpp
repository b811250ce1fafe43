// SPDX-License-Identifier: MIT
#include "App/State/SystemRunningApplications.h"

namespace dustwick {

std::unordered_set<std::string> SystemRunningApplications::bundleIdentifiers() {
    // Held across the reader's list call, which serves one caller at a time; entries without a
    // bundle identifier are skipped.
    const std::lock_guard<std::mutex> turn(m_turn);
    std::unordered_set<std::string> identifiers;
    for (RunningApplication& running : m_reader.list()) {
        if (running.bundleIdentifier)
            identifiers.insert(std::move(*running.bundleIdentifier));
    }
    return identifiers;
}

} // namespace dustwick
