// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Version.h"

#include <QUrl>

namespace dustwick {

// One version the update feed offers.
struct AppcastItem {
    Version version;
    // Where the version is downloaded from; always an https address.
    QUrl download;
    // The page that says what the version changes: an https address, or
    // empty when the feed names none (or names one that is not https).
    QUrl releaseNotes;

    friend bool operator==(const AppcastItem&, const AppcastItem&) = default;
};

} // namespace dustwick
