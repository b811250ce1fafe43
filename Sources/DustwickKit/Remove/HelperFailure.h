// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace dustwick {

// Why a call to the helper daemon brought no usable reply. Every such failure
// means the same to the call's fallback; the kind lets a caller word it.
struct HelperFailure {
    enum class Kind {
        noConnection,  // no trusted daemon took the request
        timedOut,      // the time limit passed before a whole reply
        noUsableReply, // the connection ended without a whole reply of the
                       // method's shape
    };

    Kind kind = Kind::noConnection;
    std::string reason; // one line, for diagnostics

    friend bool operator==(const HelperFailure&, const HelperFailure&) = default;
};

} // namespace dustwick
