// SPDX-License-Identifier: MIT
#include "App/State/HelperStatus.h"

namespace dustwick {

std::string_view name(HelperStatus status) {
    switch (status) {
    case HelperStatus::notRegistered:
        return "not registered";
    case HelperStatus::enabled:
        return "enabled";
    case HelperStatus::requiresApproval:
        return "requires approval";
    case HelperStatus::notFound:
        return "not found";
    }
    // Reached only for a value outside the four enumerators, such as one cast from an unlisted raw
    // int.
    return "unknown";
}

} // namespace dustwick
