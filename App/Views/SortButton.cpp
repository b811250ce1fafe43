// SPDX-License-Identifier: MIT
#include "App/Views/SortButton.h"

#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace dustwick {

namespace {

// The chevron's side. sizeHint counts it whether or not the button is active, so both states have
// one width.
constexpr int chevronSize = 8;
constexpr int chevronSpacing = 2;
constexpr int padding = 3;

} // namespace

SortButton::SortButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setFont(Theme::font(Theme::TextStyle::caption, font()));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    describe();
}

// When nothing changes, this returns early and skips both the accessible-text update and the
// repaint.
void SortButton::setSort(bool isActive, bool isAscending) {
    if (isActive == m_isActive && isAscending == m_isAscending)
        return;
    m_isActive = isActive;
    m_isAscending = isAscending;
    describe();
    update();
}

void SortButton::describe() {
    // The name lowers the title, so "Name" reads "Sort by name". The description names a direction
    // only on the active button and stays empty on the other.
    setAccessibleName(tr("Sort by %1").arg(text().toLower()));
    setAccessibleDescription(!m_isActive     ? QString()
                             : m_isAscending ? tr("ascending")
                                             : tr("descending"));
}

QSize SortButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // The width is 3 + the title's advance + 2 + 8 + 3, so a 40 px title gives 56. The height is
    // the font's height plus 3 above and 3 below.
    return QSize(padding + metrics.horizontalAdvance(text()) + chevronSpacing + chevronSize +
                     padding,
                 metrics.height() + 2 * padding);
}

void SortButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const Theme::Role role = m_isActive ? Theme::Role::primaryText : Theme::Role::secondaryText;
    // Only the sides lose padding. The text is centred over the full height.
    const QRect content = rect().adjusted(padding, 0, -padding, 0);
    painter.setPen(Theme::color(role, palette()));
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_isActive) {
        // The chevron sits at the right end of the padded content, centred vertically. It is drawn
        // only while the button is active.
        const QRect chevron(content.right() + 1 - chevronSize, (height() - chevronSize) / 2,
                            chevronSize, chevronSize);
        Symbols::icon(m_isAscending ? Symbol::chevronUp : Symbol::chevronDown, role)
            .paint(&painter, chevron);
    }
    // The style's focus frame marks keyboard focus. StrongFocus lets both Tab and a click give
    // that focus.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace dustwick
