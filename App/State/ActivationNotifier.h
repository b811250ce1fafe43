// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace dustwick {

// Tells that the application came to the front. This class itself never
// does (a program without a window has no front); the window's
// implementation emits the signal from the desktop's notification.
class ActivationNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // On the UI thread, each time the application becomes active.
    void applicationBecameActive();
};

} // namespace dustwick
