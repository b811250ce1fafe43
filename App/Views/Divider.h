// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace dustwick {

// A hairline across a screen, between its header, its list and its footer,
// in a faint form of the text colour, so that it shows in both appearances.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace dustwick
