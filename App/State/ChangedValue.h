// SPDX-License-Identifier: MIT
#pragma once

namespace dustwick {

// Assigns `value` to `field`; whether it changed. A slice's setter emits its
// change signal only then.
template <class T>
bool changed(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace dustwick
