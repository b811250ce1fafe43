// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>

namespace dustwick {

// One of the sidebar's two sort buttons: borderless, its title and a chevron
// 2 points apart, the chevron pointing up while the sort ascends. The active
// button is drawn in the primary text colour with its chevron; the other in
// the secondary colour with its chevron invisible but still taking its
// room, so the header never shifts.
class SortButton : public QAbstractButton {
    Q_OBJECT

public:
    SortButton(const QString& title, QWidget* parent = nullptr);

    bool isActive() const { return m_isActive; }
    bool isAscending() const { return m_isAscending; }
    void setSort(bool isActive, bool isAscending);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    bool m_isActive = false;
    bool m_isAscending = true;
};

} // namespace dustwick
