// SPDX-License-Identifier: MIT
#include "App/Desktop/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace dustwick {

void DesktopUrlOpener::open(const QUrl& url) {
    // Whether a handler took the address is not reported to the caller.
    QDesktopServices::openUrl(url);
}

} // namespace dustwick
