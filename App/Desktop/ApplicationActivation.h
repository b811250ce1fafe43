// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/ActivationNotifier.h"

namespace dustwick {

// The desktop's notice that the application came to the front: one of its
// windows got the focus after none had it. UI thread only; needs a
// QGuiApplication.
class ApplicationActivation : public ActivationNotifier {
    Q_OBJECT

public:
    explicit ApplicationActivation(QObject* parent = nullptr);
};

} // namespace dustwick
