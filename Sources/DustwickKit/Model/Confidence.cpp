// SPDX-License-Identifier: MIT
#include "Model/Confidence.h"

namespace dustwick {

std::optional<Confidence> confidenceFromRawValue(int value) {
    // The bounds come from the first and last cases, so this relies on raw values 0 to 3 being
    // contiguous: -1 or 4 gives nothing.
    if (value < static_cast<int>(Confidence::low) || value > static_cast<int>(Confidence::certain))
        return std::nullopt;
    return static_cast<Confidence>(value);
}

} // namespace dustwick
