// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/UrlOpener.h"

namespace dustwick {

// Opens addresses with the desktop's handlers (xdg-open). An address no
// handler takes, such as the original platform's settings panes, does
// nothing.
class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

} // namespace dustwick
