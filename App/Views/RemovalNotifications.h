// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/DesktopNotifications.h"

#include <QObject>
#include <functional>

namespace dustwick {

class AppState;

// Tells the desktop when a removal or a put back ends while no window of
// the application is active: the person went elsewhere while the files
// moved. Follows the state's journal slice: a removal that moved anything
// leaves its record, a put back its outcome. UI thread.
class RemovalNotifications : public QObject {
    Q_OBJECT

public:
    // `state` must outlive the object; `isWindowActive` answers whether a
    // window of the application is active now.
    RemovalNotifications(AppState& state, DesktopNotifications notifications,
                         std::function<bool()> isWindowActive, QObject* parent = nullptr);

private:
    void removalEnded();
    void putBackEnded();

    AppState& m_state;
    DesktopNotifications m_notifications;
    std::function<bool()> m_isWindowActive;
};

} // namespace dustwick
