// SPDX-License-Identifier: MIT
#include "App/Views/Notice.h"

#include "App/Desktop/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace dustwick {

namespace {

constexpr int symbolSize = 14;
constexpr int spacing = 6;

} // namespace

Notice::Notice(Symbol symbol, Theme::Role role, const QString& text, QWidget* parent)
    : QWidget(parent), m_symbolShown(symbol), m_role(role), m_symbol(new QLabel(this)),
      m_text(new QLabel(text, this)), m_layout(new QHBoxLayout(this)) {
    const QFont callout = Theme::font(Theme::TextStyle::callout, font());
    m_symbol->setFixedSize(symbolSize, symbolSize);
    m_text->setFont(callout);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    // Alone, the text takes the row's width and wraps only when that is too
    // narrow; a wrapping label asked for its own width answers a narrow one.
    m_layout->addWidget(m_text, 1, Qt::AlignVCenter);
    showColours();
}

QString Notice::text() const {
    return m_text->text();
}

void Notice::setText(const QString& text) {
    m_text->setText(text);
}

void Notice::addAccessory(QWidget* widget) {
    // The text keeps its one line, and the accessories follow it, at the
    // row's left.
    if (m_layout->stretch(m_layout->indexOf(m_text)) > 0) {
        m_text->setWordWrap(false);
        m_layout->setStretchFactor(m_text, 0);
        m_layout->addStretch();
    }
    m_layout->insertWidget(m_layout->count() - 1, widget, 0, Qt::AlignVCenter);
}

void Notice::showColours() {
    m_symbol->setPixmap(Symbols::icon(m_symbolShown, m_role)
                            .pixmap(QSize(symbolSize, symbolSize), devicePixelRatioF()));
    QPalette text = m_text->palette();
    text.setColor(QPalette::WindowText, Theme::color(m_role, palette()));
    m_text->setPalette(text);
}

void Notice::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::StyleChange)
        showColours();
    QWidget::changeEvent(event);
}

} // namespace dustwick
