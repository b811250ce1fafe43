// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/Notice.h"

class QPushButton;

namespace dustwick {

class AppState;

// The line that tells what the last removal moved to the Trash while its
// application stays listed (its leftovers alone moved), with "Put Back" to
// undo it. Shown only while the state holds that removal's record.
class PutBackNotice : public Notice {
    Q_OBJECT

public:
    // `state` must outlive the notice.
    explicit PutBackNotice(AppState& state, QWidget* parent = nullptr);

    // A put back of `state`'s last record, as the buttons that offer it
    // start one; nothing without a record.
    static void putBackLast(AppState& state);

private:
    void update();

    AppState& m_state;
    QPushButton* m_putBack;
};

} // namespace dustwick
