// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/HelperStatus.h"

#include <QString>
#include <ostream>

// How GoogleTest prints the state layer's values in failure messages.

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace dustwick {

inline void PrintTo(HelperStatus status, std::ostream* out) {
    *out << name(status);
}

} // namespace dustwick
