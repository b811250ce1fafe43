// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace dustwick {

// A screen whose content is still being worked out: a turning indicator
// above a label ("Scanning…"), centred.
class ProgressState : public QWidget {
    Q_OBJECT

public:
    explicit ProgressState(const QString& label, QWidget* parent = nullptr);
};

} // namespace dustwick
