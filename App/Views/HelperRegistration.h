// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QPointer>

namespace dustwick {

class AppState;

// What a screen's "Enable…" does: registers the helper daemon through the
// state's helper client; a refusal becomes the state's removal error,
// "Helper registration failed: " and the reason, which the window's alert
// shows. Answers whether registration succeeded. Holds no view: it may wait
// on an administrator's password long after the screen went, and it ends
// quietly when the state went too.
namespace HelperRegistration {

QCoro::Task<bool> enable(QPointer<AppState> state);

} // namespace HelperRegistration

} // namespace dustwick
