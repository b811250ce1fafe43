// SPDX-License-Identifier: MIT
#include "App/Views/ScreenHeader.h"

#include "App/Desktop/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dustwick {

ScreenHeader::ScreenHeader(const QString& title, const QString& explanation, QWidget* parent)
    : QWidget(parent), m_titleRow(new QHBoxLayout), m_column(new QVBoxLayout(this)) {
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("screenTitle"));
    titleLabel->setFont(Theme::font(Theme::TextStyle::heading, font()));
    // Plain text, so a title or explanation containing angle brackets is shown as it is and never
    // read as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAccessibleName(title);

    auto* explanationLabel = new QLabel(explanation, this);
    explanationLabel->setObjectName(QStringLiteral("screenExplanation"));
    explanationLabel->setFont(Theme::font(Theme::TextStyle::callout, font()));
    explanationLabel->setForegroundRole(QPalette::PlaceholderText);
    explanationLabel->setTextFormat(Qt::PlainText);
    explanationLabel->setWordWrap(true);

    m_titleRow->setSpacing(8);
    m_titleRow->addWidget(titleLabel);
    // The stretch after the title pushes every accessory added later to the right end of the row.
    m_titleRow->addStretch();

    m_column->setSpacing(4);
    m_column->addLayout(m_titleRow);
    m_column->addWidget(explanationLabel);
}

void ScreenHeader::setAccessory(QWidget* accessory) {
    // Each call adds another widget after the stretch, so calling it twice puts two controls side
    // by side at the right end.
    accessory->setParent(this);
    m_titleRow->addWidget(accessory, 0, Qt::AlignVCenter);
}

void ScreenHeader::addNotice(QWidget* notice) {
    notice->setParent(this);
    // Notices stack below the explanation in the order they are added.
    m_column->addWidget(notice);
}

} // namespace dustwick
