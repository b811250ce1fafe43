// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>

namespace dustwick {

// The application's style: Fusion, with check boxes of our own. Fusion
// outlines a check box in a darker form of the window colour, which a dark
// palette makes all but invisible; ours are outlined in a faint form of the
// text colour and filled with the accent colour when ticked, in both
// appearances. Check boxes of item views are drawn the same way.
class ThemeStyle : public QProxyStyle {
    Q_OBJECT

public:
    ThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace dustwick
