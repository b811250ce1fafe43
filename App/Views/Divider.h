// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace dustwick {

// A hairline across the full width between the parts of a screen, in a
// faint form of the label colour, so that it stays quiet in both
// appearances.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace dustwick
