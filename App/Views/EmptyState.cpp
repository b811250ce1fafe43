// SPDX-License-Identifier: MIT
#include "App/Views/EmptyState.h"

#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dustwick {

namespace {

// Edge of the symbol in device-independent pixels; showSymbol renders it at the widget's device
// pixel ratio.
constexpr int symbolSize = 44;

} // namespace

EmptyState::EmptyState(Symbol symbol, const QString& title, const QString& description,
                       QWidget* parent)
    : QWidget(parent), m_symbol(new QLabel(this)), m_title(new QLabel(title, this)),
      m_description(new QLabel(description, this)), m_column(nullptr), m_symbolShown(symbol) {
    m_symbol->setAlignment(Qt::AlignCenter);
    // The label shows only a pixmap, so assistive technology gets the symbol's name instead.
    m_symbol->setAccessibleName(QString::fromUtf8(Symbols::name(symbol)));
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    m_title->setFont(Theme::font(Theme::TextStyle::title, font()));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_description->setObjectName(QStringLiteral("emptyStateDescription"));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setForegroundRole(QPalette::PlaceholderText);
    // Plain text keeps markup-like characters in the strings from being read as rich text.
    m_description->setTextFormat(Qt::PlainText);
    m_title->setTextFormat(Qt::PlainText);
    showSymbol();

    // The texts wrap in a column of readable width, centred. Labels that
    // wrap get their height only when the layout sets their width, so the
    // column is kept narrow by stretches beside it, not by an alignment.
    auto* texts = new QWidget(this);
    // 400 is the widest the wrapped texts may run; the stretches beside the column take whatever
    // width is left.
    texts->setMaximumWidth(400);
    m_column = new QVBoxLayout(texts);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    m_column->addWidget(m_title);
    m_column->addWidget(m_description);
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addWidget(texts, 1);
    centred->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    // Equal stretches above and below centre the symbol and the texts vertically.
    layout->addStretch();
    layout->addWidget(m_symbol);
    layout->addSpacing(14);
    layout->addLayout(centred);
    layout->addStretch();
}

QString EmptyState::title() const {
    return m_title->text();
}

QString EmptyState::description() const {
    return m_description->text();
}

void EmptyState::setTitle(const QString& title) {
    m_title->setText(title);
}

void EmptyState::setDescription(const QString& description) {
    m_description->setText(description);
}

// The button goes into the text column after a gap of 8, so it stays within the 400-wide column
// and below any buttons added earlier.
QPushButton* EmptyState::addButton(const QString& text, const QString& objectName) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    m_column->addSpacing(8);
    m_column->addWidget(button, 0, Qt::AlignHCenter);
    return button;
}

// Redraws the symbol in the secondary text role from the current palette and at the current pixel
// ratio; the constructor and changeEvent both call it.
void EmptyState::showSymbol() {
    m_symbol->setPixmap(Symbols::icon(m_symbolShown, Theme::Role::secondaryText)
                            .pixmap(QSize(symbolSize, symbolSize), devicePixelRatioF()));
}

void EmptyState::changeEvent(QEvent* event) {
    // A pixmap keeps the colours it was drawn with.
    if (event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::StyleChange)
        showSymbol();
    // The base class still handles every event, including those that redrew the symbol.
    QWidget::changeEvent(event);
}

} // namespace dustwick
