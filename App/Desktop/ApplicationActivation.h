// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace dustwick {

// Tells when the application comes to the front: one of its windows gets
// the focus after none had it. UI thread only; needs a QGuiApplication.
class ApplicationActivation : public QObject {
    Q_OBJECT

public:
    explicit ApplicationActivation(QObject* parent = nullptr);

Q_SIGNALS:
    // Emitted on the UI thread each time the application becomes active.
    void becameActive();
};

} // namespace dustwick
