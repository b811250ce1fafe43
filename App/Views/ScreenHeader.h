// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace dustwick {

// The top of a sidebar screen: its title in bold, a control at the title's
// right end when the screen has one, and below them a wrapped explanation in
// the secondary colour.
class ScreenHeader : public QWidget {
    Q_OBJECT

public:
    ScreenHeader(const QString& title, const QString& explanation, QWidget* parent = nullptr);

    // Puts `accessory` (taken over) at the right end of the title's row.
    void setAccessory(QWidget* accessory);
    // Puts `notice` (taken over) below the explanation.
    void addNotice(QWidget* notice);

private:
    QHBoxLayout* m_titleRow;
    QVBoxLayout* m_column;
};

} // namespace dustwick
