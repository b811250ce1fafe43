// SPDX-License-Identifier: MIT
#include "App/Views/SegmentedControl.h"

#include "App/Desktop/Theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace dustwick {

namespace {

// The track shows 2 pixels around the segments, and its corner radius (6) is 1 larger than theirs
// (5), so the curves stay the same distance apart.
constexpr int inset = 2; // between the track and the segments
constexpr qreal trackRadius = 6;
constexpr qreal segmentRadius = 5;
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 3;

// The text colour made translucent; at different opacities it gives the track, the pressed tint
// and the chosen card's border, so all of them follow the palette in light and in dark.
QColor labelAt(const QPalette& palette, float opacity) {
    QColor colour = palette.color(QPalette::Text);
    colour.setAlphaF(opacity);
    return colour;
}

// One choice: only its text on the track, or, chosen, raised on a card of
// the base colour (a lighter grey in the dark).
class Segment : public QPushButton {
public:
    Segment(const QString& title, QWidget* parent) : QPushButton(title, parent) {
        // Checkable, so the button group can keep one segment checked; not auto-default, so Enter
        // in a dialog does not press a segment; strong focus, so both Tab and a click give it
        // focus.
        setCheckable(true);
        setAutoDefault(false);
        setFocusPolicy(Qt::StrongFocus);
    }

    // The title's width plus 12 on each side, and its height plus 3 above and below: a 40-pixel
    // title in a 16-pixel font asks for 64 × 22.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding,
                metrics.height() + 2 * verticalPadding};
    }
    // The same as sizeHint, so a layout never squeezes a segment below its title's width.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& colours = palette();
        // Inset by half a pixel, so that a 1-pixel antialiased stroke lies on pixel centres inside
        // the widget and is not cut off at the edges.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The chosen segment is a card with a 12 % text-colour border, filled with the base
        // colour, or in the dark with the button colour lightened by 30 %.
        if (isChecked()) {
            const bool isDark = Theme::appearanceOf(colours) == Appearance::dark;
            painter.setPen(QPen(labelAt(colours, 0.12f), 1));
            painter.setBrush(isDark ? colours.color(QPalette::Button).lighter(130)
                                    : colours.color(QPalette::Base));
            painter.drawRoundedRect(card, segmentRadius, segmentRadius);
        } else if (isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(labelAt(colours, 0.08f));
            painter.drawRoundedRect(card, segmentRadius, segmentRadius);
        }
        // The focus ring is inset another half pixel, so that its 1.5-pixel pen stays inside the
        // card's outline.
        if (hasFocus()) {
            QColor ring = colours.color(QPalette::Highlight);
            ring.setAlphaF(0.6f);
            painter.setPen(QPen(ring, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), segmentRadius,
                                    segmentRadius);
        }
        // The title is drawn last, over the card or the tint, in the disabled colour group when
        // the control is disabled.
        painter.setPen(isEnabled() ? colours.color(QPalette::ButtonText)
                                   : colours.color(QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent), m_segments(new QButtonGroup(this)) {
    // A fixed size policy: the control is as large as its segments' hints plus the 2-pixel track,
    // and never stretches.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    for (int index = 0; index < titles.size(); ++index) {
        auto* segment = new Segment(titles[index], this);
        // Each segment's id in the group is its index, so checkedId() and idToggled report
        // positions in `titles`. A QButtonGroup is exclusive by default, so checking one segment
        // unchecks the other.
        m_segments->addButton(segment, index);
        layout->addWidget(segment);
    }
    // button(0) is null when there are no titles, and then nothing is checked.
    if (QAbstractButton* first = m_segments->button(0))
        first->setChecked(true);
    // idToggled fires both for the segment that loses the check and for the one that gains it;
    // only the newly checked one is reported, so each change gives exactly one currentChanged.
    connect(m_segments, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            Q_EMIT currentChanged(index);
    });
}

int SegmentedControl::current() const {
    // Without any titles nothing is checked, and QButtonGroup then returns -1.
    return m_segments->checkedId();
}

void SegmentedControl::setCurrent(int index) {
    // An index without a segment is ignored. Checking the segment that is already checked toggles
    // nothing, so no signal follows.
    if (QAbstractButton* segment = m_segments->button(index))
        segment->setChecked(true);
}

QAbstractButton* SegmentedControl::segment(int index) const {
    return m_segments->button(index);
}

// Only the track is drawn here; each segment then paints its card and title over it.
void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(labelAt(palette(), 0.07f));
    painter.drawRoundedRect(QRectF(rect()), trackRadius, trackRadius);
}

} // namespace dustwick
