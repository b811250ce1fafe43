// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace dustwick {

// Two or more choices of which exactly one holds, side by side on one
// track, the chosen one raised. Tab stops at it once; the arrow keys move
// the choice. Each segment is a checkable button (named by the caller for
// tests and found by screen readers by its title).
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    // One segment per title; the first is chosen.
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int current() const;
    // Chooses segment `index`; currentChanged follows when that is a change.
    void setCurrent(int index);

    QAbstractButton* segment(int index) const;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* m_segments;
};

} // namespace dustwick
