// SPDX-License-Identifier: MIT
#include "App/Views/HelperRegistration.h"

#include "App/State/AppState.h"

#include <QCoreApplication>

namespace dustwick::HelperRegistration {

QCoro::Task<bool> enable(QPointer<AppState> state) {
    const std::optional<QString> error = co_await state->helper()->registerHelper();
    // The state may have been destroyed while registration waited; the QPointer then reads null
    // and the task answers false without touching it.
    if (!state)
        co_return false;
    if (error) {
        state->setRemovalError(
            QCoreApplication::translate("HelperRegistration", "Helper registration failed: ") +
            *error);
        co_return false;
    }
    co_return true;
}

} // namespace dustwick::HelperRegistration
