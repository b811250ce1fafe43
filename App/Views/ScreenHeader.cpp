// SPDX-License-Identifier: MIT
#include "App/Views/ScreenHeader.h"

#include "App/Desktop/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dustwick {

ScreenHeader::ScreenHeader(const QString& title, const QString& explanation, QWidget* parent)
    : QWidget(parent), m_titleRow(new QHBoxLayout) {
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("screenTitle"));
    titleLabel->setFont(Theme::font(Theme::TextStyle::heading, font()));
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
    m_titleRow->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setSpacing(4);
    column->addLayout(m_titleRow);
    column->addWidget(explanationLabel);
}

void ScreenHeader::setAccessory(QWidget* accessory) {
    accessory->setParent(this);
    m_titleRow->addWidget(accessory, 0, Qt::AlignVCenter);
}

} // namespace dustwick
