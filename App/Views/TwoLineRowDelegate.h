// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace dustwick {

// What the window's two-line rows share (the sidebar's applications, the
// startup items): a glyph at the leading edge, centred; a line in the
// view's font over one in the caption font, the two centred together; every
// row one height; and tooltips that belong to parts of a row, shown over
// the part they explain and hidden elsewhere. A derived delegate draws the
// row and says which tooltip a point of it has (`tipAt`).
class TwoLineRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The row's measures, in pixels.
    struct Metrics {
        int inset = 0;       // left of the glyph
        int glyphSize = 0;   // the glyph's width and height
        int spacing = 0;     // between the glyph and the text
        int lineSpacing = 0; // between the two lines
        int verticalPadding = 6;
    };

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const final;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) final;

    // Shows `text` at `event`'s place while the pointer stays in `area` (of
    // `view`'s viewport); with no text, hides any tooltip. Whether one shows.
    static bool showTip(QHelpEvent* event, QAbstractItemView* view, const QString& text,
                        const QRect& area);

    // The geometry every row shares, for the derived delegates' layouts.
    static QFont captionFont(const QStyleOptionViewItem& option);
    static int captionHeight(const QStyleOptionViewItem& option);
    // Where the glyph of `row` lies.
    QRect glyph(const QRect& row) const;
    // Where the text of the row drawn with `option` starts: right of the
    // glyph, at the top of the first line.
    QPoint textOrigin(const QStyleOptionViewItem& option) const;
    const Metrics& metrics() const { return m_metrics; }

protected:
    // A tooltip, and the part of the row it belongs to.
    struct Tip {
        QString text;
        QRect area;
    };

    TwoLineRowDelegate(Metrics metrics, QObject* parent);

    // Has the style draw the row's background, selection, hover and focus,
    // and nothing of its text or icon, which the derived delegate draws.
    void drawBackground(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;

    // The tooltip at `at` of the row drawn with `option`; none (no text)
    // where no part of the row has one.
    virtual Tip tipAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                      QPointF at) const = 0;

private:
    int textHeight(const QStyleOptionViewItem& option) const;

    Metrics m_metrics;
};

} // namespace dustwick
