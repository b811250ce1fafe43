// SPDX-License-Identifier: MIT
#include "App/Views/FilterField.h"

#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/Views/SymbolButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace dustwick {

namespace {

constexpr int symbolSize = 16;
constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 4;
constexpr int spacing = 4;

} // namespace

FilterField::FilterField(const QString& prompt, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)),
      m_clear(new SymbolButton(Symbol::xmarkCircleFill, Theme::Role::secondaryText, tr("Clear"),
                               this)) {
    m_edit->setObjectName(QStringLiteral("filterText"));
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(prompt);
    m_edit->setAccessibleName(prompt);
    // The chip behind shows through.
    QPalette editPalette = m_edit->palette();
    editPalette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(editPalette);
    m_clear->setObjectName(QStringLiteral("filterClearButton"));
    m_clear->setIconSize(QSize(14, 14));
    // Hidden at first, since the field starts empty; showClearButton keeps it in step with the
    // text from then on.
    m_clear->setVisible(false);
    // Focus given to the field passes to the line edit.
    setFocusProxy(m_edit);

    // QLineEdit emits textEdited only for the person's own edits, not for setText, which is what
    // keeps setText silent.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        showClearButton();
        Q_EMIT textEdited(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_edit->clear();
        showClearButton();
        m_edit->setFocus();
        // QLineEdit::clear does not emit textEdited, so the emptied text is announced here by
        // hand.
        Q_EMIT textEdited(QString());
    });

    auto* layout = new QHBoxLayout(this);
    // The magnifying glass is painted in the left padding.
    layout->setContentsMargins(horizontalPadding + symbolSize + spacing, verticalPadding,
                               horizontalPadding, verticalPadding);
    layout->setSpacing(spacing);
    layout->addWidget(m_edit);
    layout->addWidget(m_clear);
}

QString FilterField::text() const {
    return m_edit->text();
}

void FilterField::setText(const QString& text) {
    // Skipping equal text keeps the cursor where the person is typing when the screen echoes an
    // edit back; QLineEdit::setText would move it to the end.
    if (text == m_edit->text())
        return;
    m_edit->setText(text);
    showClearButton();
}

void FilterField::showClearButton() {
    m_clear->setVisible(!m_edit->text().isEmpty());
}

void FilterField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(Theme::Role::chipFill, palette()));
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    // The glass is centred vertically: in a field 24 high it sits at y = 4.
    const QRect symbol(horizontalPadding, (height() - symbolSize) / 2, symbolSize, symbolSize);
    Symbols::icon(Symbol::magnifyingglass).paint(&painter, symbol);
}

} // namespace dustwick
