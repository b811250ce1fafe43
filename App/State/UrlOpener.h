// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>

namespace dustwick {

// Hands an address to the desktop, which opens it with its handler (the
// browser for a web page). The window gives the implementation.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Opens `url` with the handler the desktop has for it. An address no
    // handler opens does nothing: no message, no error. Called on the UI
    // thread.
    virtual void open(const QUrl& url) = 0;

protected:
    UrlOpener() = default;
    UrlOpener(const UrlOpener&) = default;
    UrlOpener& operator=(const UrlOpener&) = default;
};

} // namespace dustwick
