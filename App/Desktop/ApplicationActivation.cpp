// SPDX-License-Identifier: MIT
#include "App/Desktop/ApplicationActivation.h"

#include <QGuiApplication>

namespace dustwick {

ApplicationActivation::ApplicationActivation(QObject* parent) : ActivationNotifier(parent) {
    // Platforms without a notion of an active application (offscreen, X11
    // without a window manager) derive it from the focus window.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    Q_EMIT applicationBecameActive();
            });
}

} // namespace dustwick
