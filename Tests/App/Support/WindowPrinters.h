// SPDX-License-Identifier: MIT
#pragma once

#include "StatePrinters.h"

#include <QKeySequence>
#include <QUrl>
#include <ostream>

// How GoogleTest prints the window's Qt values in failure messages, besides
// the state layer's.

inline void PrintTo(const QKeySequence& keys, std::ostream* out) {
    *out << '"' << keys.toString().toStdString() << '"';
}

inline void PrintTo(const QUrl& url, std::ostream* out) {
    *out << url.toString().toStdString();
}
