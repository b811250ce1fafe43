// SPDX-License-Identifier: MIT
#pragma once

namespace dustwick {

// The answer of a long operation that was asked to stop (through its
// `std::stop_token`) before it finished. It carries nothing of what was done
// so far, so that a partial result can never be taken for a whole one; an
// operation that is not stopped answers exactly as it would without a token.
struct Stopped {
    friend bool operator==(const Stopped&, const Stopped&) = default;
};

} // namespace dustwick
