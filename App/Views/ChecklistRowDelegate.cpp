// SPDX-License-Identifier: MIT
#include "App/Views/ChecklistRowDelegate.h"

#include "App/Desktop/QtPath.h"
#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/Desktop/Workspace.h"
#include "App/Views/ChecklistRoles.h"
#include "App/Views/TabularDigits.h"
#include "App/Views/TagCapsule.h"
#include "App/Views/TwoLineRowDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dustwick {

using namespace ChecklistRoles;

namespace {

// Pixel distances within a row. The same constants feed layout, and through it paint, the tooltips
// and click handling, and also paintSection and sizeHint, so changing one moves the drawing and
// the hit areas together.
constexpr int leadingInset = 12;
constexpr int trailingInset = 8;
constexpr int spacing = 8;      // between the parts of a row
constexpr int badgeSpacing = 4; // between the name and each mark after it
constexpr int lineSpacing = 1;  // between the name and the detail
constexpr int iconSize = 22;
constexpr int symbolSize = 16;
constexpr int revealSize = 22;
// Added above and below the two text lines in sizeHint, and used to lift a section's title off its
// row's bottom edge.
constexpr int verticalPadding = 6;
// Room around the checkbox that still counts as a click on it.
constexpr int checkboxSlack = 4;

// Derived from the row's own font, so layout and paint measure the caption with the same font; if
// they differed, the elided text and the hit rectangles would disagree with what is drawn.
QFont captionFont(const QFont& base) {
    return Theme::font(Theme::TextStyle::caption, base);
}

// Falls back to the application's style when the option carries no widget, for example an option
// built outside a view.
const QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

// The marks' symbols take the height of the caption's capitals, about.
qreal markSize(const QFontMetricsF& caption) {
    // For example, a caption 15 px high gives 12.75, which rounds to a 13 px square for each mark.
    return std::round(caption.height() * 0.85);
}

// One translated word serves both the width that layout reserves and the text that paint draws, so
// the two always match.
QString agentWord() {
    return ChecklistRowDelegate::tr("active");
}

// A rectangle of `size` starting at `left`, centred on `centreY`.
QRectF centredAt(qreal left, qreal centreY, QSizeF size) {
    // For example, left 40, centreY 30 and a 22×22 size give the rectangle (40, 19, 22, 22).
    return {left, centreY - size.height() / 2, size.width(), size.height()};
}

// toAlignedRect widens the fractional rectangle to whole pixels that cover it, which is what
// QIcon::paint takes.
void paintSymbol(QPainter& painter, Symbol symbol, Theme::Role role, const QRectF& rect) {
    Symbols::icon(symbol, role).paint(&painter, rect.toAlignedRect());
}

} // namespace

// Only a reference is kept, so the workspace stays owned by the caller.
ChecklistRowDelegate::ChecklistRowDelegate(Workspace& workspace, QObject* parent)
    : QStyledItemDelegate(parent), m_workspace(workspace) {}

// Places the fixed parts from both ends of the row inward: checkbox and icon from the left; reveal
// button and size from the right. The text column gets what is left. paint, helpEvent, editorEvent
// and ChecklistView::rowLayout all call this function, so drawing and hit-testing share one
// geometry.
ChecklistRowDelegate::Layout ChecklistRowDelegate::layout(const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const {
    Layout l;
    // A section row gets a default Layout, in which every rectangle is empty, so no hit test in
    // helpEvent or editorEvent can match it.
    if (index.data(isSectionRole).toBool())
        return l;
    const QRect row = option.rect;
    const QFontMetricsF nameMetrics(option.font);
    const QFont caption = captionFont(option.font);
    const QFontMetricsF captionMetrics(caption);
    const qreal centreY = row.top() + row.height() / 2.0;

    // The checkbox is the style's indicator size, centred vertically: a 44 px row and a 16 px
    // indicator put its top 14 px below the row's top.
    const int indicator =
        styleOf(option)->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
    l.checkbox = QRect(row.left() + leadingInset, row.top() + (row.height() - indicator) / 2,
                       indicator, indicator);
    // QRect::right() is left + width − 1, so the +1 gives the first pixel after the checkbox.
    qreal left = l.checkbox.right() + 1 + spacing;
    l.icon = centredAt(left, centreY, QSizeF(iconSize, iconSize));
    left = l.icon.right() + spacing;

    // The first pixel after the row, less the inset; the reveal button and then the size each take
    // room from this edge, each followed by spacing.
    qreal right = row.right() + 1 - trailingInset;
    // Room is made whenever the role returns a valid variant, whatever its text.
    if (index.data(revealPathRole).isValid()) {
        l.reveal = centredAt(right - revealSize, centreY, QSizeF(revealSize, revealSize));
        right = l.reveal.left() - spacing;
    }
    const QString size = index.data(sizeTextRole).toString();
    if (!size.isEmpty()) {
        // Measured with the name's font, the font that paint sets before drawing the size.
        const qreal width = TabularDigits::width(nameMetrics, size);
        l.size = QRectF(right - width, row.top(), width, row.height());
        right = l.size.left() - spacing;
    }
    // Clamped so that a row too narrow for its fixed parts gives a zero-width column, not a
    // negative one.
    const qreal textWidth = std::max<qreal>(0, right - left);
    const qreal textHeight = nameMetrics.height() + lineSpacing + captionMetrics.height();
    // The name and detail are centred as one block: a 17 px name, 1 px of spacing and a 14 px
    // caption make 32 px, so a 44 px row starts the text 6 px down.
    const qreal textTop = row.top() + (row.height() - textHeight) / 2;
    const qreal nameCentreY = textTop + nameMetrics.height() / 2;

    // The marks follow the name, which gives way to them.
    const QString tag = index.data(tagRole).toString();
    const qreal mark = markSize(captionMetrics);
    const QSizeF tagSize = tag.isEmpty() ? QSizeF() : TagCapsule::size(option.font, tag);
    // The bolt is a square of the mark's size, followed by a 2 px gap and then the word; paint
    // draws it with exactly these offsets.
    const QSizeF agentSize(mark + 2 + captionMetrics.horizontalAdvance(agentWord()), mark);
    const bool hasNameMatch = index.data(isNameMatchRole).toBool();
    const bool hasAgent = index.data(loadedAgentRole).isValid();
    const bool isSystemItem = index.data(isSystemItemRole).toBool();
    qreal marks = 0;
    // Sums the width of each mark that is present, each with its leading badgeSpacing; a 40 px tag
    // and a 13 px shield give 4 + 40 + 4 + 13 = 61.
    for (const auto& [present, width] :
         {std::pair(!tag.isEmpty(), tagSize.width()), std::pair(hasNameMatch, mark),
          std::pair(hasAgent, agentSize.width()), std::pair(isSystemItem, mark)}) {
        if (present)
            marks += badgeSpacing + width;
    }
    // The name is shortened so that the marks keep their full widths; the marks themselves are
    // never shortened.
    const qreal nameRoom = std::max<qreal>(0, textWidth - marks);
    const QString name =
        nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, nameRoom);
    // The width is that of the elided text, not nameRoom, so the marks start right after the drawn
    // name and the name's tooltip area covers only its text.
    l.name = QRectF(left, textTop, nameMetrics.horizontalAdvance(name), nameMetrics.height());
    qreal next = l.name.right() + badgeSpacing;
    // An absent mark gets an empty rectangle and does not advance `next`, so the marks that are
    // present pack together without gaps. The order used here must be the order summed above.
    const auto place = [&](bool present, QSizeF markSize) {
        if (!present)
            return QRectF();
        const QRectF rect = centredAt(next, nameCentreY, markSize);
        next = rect.right() + badgeSpacing;
        return rect;
    };
    l.tag = place(!tag.isEmpty(), tagSize);
    l.nameMatch = place(hasNameMatch, QSizeF(mark, mark));
    l.agent = place(hasAgent, agentSize);
    l.shield = place(isSystemItem, QSizeF(mark, mark));
    // The detail line carries no marks, so it may use the whole text column.
    const QString detail =
        captionMetrics.elidedText(index.data(detailRole).toString(), Qt::ElideMiddle, textWidth);
    // QRectF::bottom() is top + height, unlike QRect, so the detail starts exactly lineSpacing
    // below the name.
    l.detail = QRectF(left, l.name.bottom() + lineSpacing, captionMetrics.horizontalAdvance(detail),
                      captionMetrics.height());
    return l;
}

// save and restore bracket the whole paint, because it changes the pen, brush, font and render
// hints of a painter that the view shares.
void ChecklistRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    painter->save();
    // The section branch restores before returning, to keep the save and restore balanced.
    if (index.data(isSectionRole).toBool()) {
        paintSection(*painter, option, index);
        painter->restore();
        return;
    }
    const QPalette& palette = option.palette;
    // The current row shows where the keyboard is; nothing is selected.
    if (option.state & QStyle::State_HasFocus) {
        QColor tint = palette.color(QPalette::Highlight);
        tint.setAlphaF(0.14f);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRoundedRect(QRectF(option.rect).adjusted(4, 1, -4, -1), 5, 5);
    }

    const Layout l = layout(option, index);
    QStyleOptionViewItem check(option);
    check.rect = l.checkbox;
    // Only State_Enabled is copied from the row's state, so the row's focus and hover do not reach
    // the indicator. A partially checked value does not equal Qt::Checked and is drawn as off.
    check.state = (option.state & QStyle::State_Enabled) |
                  (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                         : QStyle::State_Off);
    styleOf(option)->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter,
                                   option.widget);

    // A symbol role wins over Qt::DecorationRole. The 16 px symbol is centred in the 22 px icon
    // frame, which leaves 3 px on each side.
    const QVariant symbol = index.data(symbolRole);
    if (symbol.isValid()) {
        const QRectF frame = l.icon;
        paintSymbol(*painter, static_cast<Symbol>(symbol.toInt()), Theme::Role::secondaryText,
                    QRectF(frame.center() - QPointF(symbolSize, symbolSize) / 2,
                           QSizeF(symbolSize, symbolSize)));
    } else {
        qvariant_cast<QIcon>(index.data(Qt::DecorationRole)).paint(painter, l.icon.toAlignedRect());
    }

    const QColor secondary = Theme::color(Theme::Role::secondaryText, palette);
    const QColor caution = Theme::color(Theme::Role::caution, palette);
    painter->setFont(option.font);
    painter->setPen(Theme::color(Theme::Role::primaryText, palette));
    const QFontMetricsF nameMetrics(option.font);
    // l.name is exactly as wide as the elided text. The extra pixel lets eliding again give the
    // same string, instead of shortening it further through rounding.
    painter->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                             Qt::ElideMiddle, l.name.width() + 1));

    if (!l.tag.isEmpty())
        TagCapsule::paint(*painter, l.tag, option.font, index.data(tagRole).toString(), palette);
    if (!l.nameMatch.isEmpty())
        paintSymbol(*painter, Symbol::questionmarkCircle, Theme::Role::caution, l.nameMatch);
    const QFont caption = captionFont(option.font);
    if (!l.agent.isEmpty()) {
        // The bolt takes the square at the agent rectangle's left. The word starts bolt.width() +
        // 2 to the right, matching the width reserved in layout. The text rectangle grows 4 px up
        // and down around the same centre, because a caption line is taller than the mark.
        const QRectF bolt(l.agent.topLeft(), QSizeF(l.agent.height(), l.agent.height()));
        paintSymbol(*painter, Symbol::boltFill, Theme::Role::caution, bolt);
        painter->setFont(caption);
        painter->setPen(caution);
        painter->drawText(l.agent.adjusted(bolt.width() + 2, -4, 0, 4),
                          Qt::AlignLeft | Qt::AlignVCenter, agentWord());
    }
    if (!l.shield.isEmpty())
        paintSymbol(*painter, Symbol::shield, Theme::Role::secondaryText, l.shield);

    // The detail is drawn in the caption font and the secondary colour.
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(l.detail, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(caption).elidedText(index.data(detailRole).toString(),
                                                        Qt::ElideMiddle, l.detail.width() + 1));
    if (!l.size.isEmpty()) {
        // Only the font is reset here; the pen is still the secondary colour set for the detail.
        painter->setFont(option.font);
        TabularDigits::drawRightAligned(*painter, l.size, index.data(sizeTextRole).toString());
    }
    if (!l.reveal.isEmpty()) {
        // A 16 px symbol is drawn centred in the 22 px reveal area.
        paintSymbol(*painter, Symbol::magnifyingglassCircle, Theme::Role::secondaryText,
                    QRectF(l.reveal.center() - QPointF(symbolSize, symbolSize) / 2,
                           QSizeF(symbolSize, symbolSize)));
    }
    painter->restore();
}

// No save or restore is needed here, because paint brackets this call.
void ChecklistRowDelegate::paintSection(QPainter& painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QFont font = captionFont(option.font);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Theme::color(Theme::Role::secondaryText, option.palette));
    // The title sits low in its row, close to the items it heads.
    const QRect text = option.rect.adjusted(leadingInset, 0, -trailingInset, -verticalPadding);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                     QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(),
                                                   Qt::ElideRight, text.width()));
}

// The index is ignored, so every row, sections included, reports the same size. For example, 17 +
// 1 + 14 = 32 exceeds the 22 px icon, and 32 + 2 × 6 gives a 44 px row. The width is 12 + 22 + 8 =
// 42.
QSize ChecklistRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const qreal text = QFontMetricsF(option.font).height() + lineSpacing +
                       QFontMetricsF(captionFont(option.font)).height();
    return QSize(leadingInset + iconSize + spacing,
                 static_cast<int>(std::ceil(std::max<qreal>(iconSize, text))) +
                     2 * verticalPadding);
}

bool ChecklistRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Events other than tooltips, and invalid indexes, are left to the base delegate.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Layout l = layout(option, index);
    const QPointF at = event->pos();
    QString text;
    QRectF area;
    // Matches a non-empty part with 2 px to spare on each side, and records that part as the tip's
    // area. The branches below are tried in order, and the first part hit wins.
    const auto over = [&](const QRectF& rect) {
        if (rect.isEmpty() || !rect.adjusted(-2, -2, 2, 2).contains(at))
            return false;
        area = rect;
        return true;
    };
    // An item the extended rules added was not matched by name: its reason
    // says what tied it to the application.
    const QString reason = index.data(reasonRole).toString();
    if (over(l.nameMatch)) {
        // Without a reason, the generic sentence is shown.
        text = reason.isEmpty() ? tr("Matched by app name — double-check before removing.")
                                : tr("%1 — double-check before removing.").arg(reason);
    } else if (over(l.agent)) {
        text = tr("Launch agent %1 is loaded; it is unloaded before removal.")
                   .arg(index.data(loadedAgentRole).toString());
    } else if (over(l.shield)) {
        text = tr("System item — removal goes through the privileged helper.");
    } else if (over(l.reveal)) {
        text = tr("Show in Finder");
    } else if (over(l.name) || over(l.detail)) {
        // The full path, which the row shows shortened, and its bytes when
        // a twin looks the same; below the reason of an added item.
        text = index.data(revealPathRole).toString();
        if (const QVariant bytes = index.data(pathBytesRole); bytes.isValid())
            text = text.isEmpty() ? bytes.toString() : text + QLatin1Char('\n') + bytes.toString();
        if (!reason.isEmpty())
            text = text.isEmpty() ? reason : reason + QLatin1Char('\n') + text;
    }
    return TwoLineRowDelegate::showTip(event, view, text, area.toAlignedRect());
}

bool ChecklistRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    // Only mouse presses, releases and double clicks are handled, and only on rows that are both
    // checkable and enabled.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Layout l = layout(option, index);
    const QPointF at = mouse->position();
    // The slack widens a 16 px indicator to a 24×24 target. The reveal area gets no slack.
    const bool onCheckbox =
        QRectF(l.checkbox.adjusted(-checkboxSlack, -checkboxSlack, checkboxSlack, checkboxSlack))
            .contains(at);
    const bool onReveal = l.reveal.contains(at);
    if (!onCheckbox && !onReveal)
        return false;
    // The press and a double click are taken too, so that the view does not
    // act on them as well.
    if (type == QEvent::MouseButtonRelease) {
        if (onCheckbox) {
            const bool isChecked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // Anything but Qt::Checked, including a partial state, becomes Checked.
            model->setData(index, isChecked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        } else {
            m_workspace.reveal(QtPath::fromText(index.data(revealPathRole).toString()));
        }
    }
    return true;
}

} // namespace dustwick
