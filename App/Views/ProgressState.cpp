// SPDX-License-Identifier: MIT
#include "App/Views/ProgressState.h"

#include "App/Views/BusyIndicator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace dustwick {

ProgressState::ProgressState(const QString& label, QWidget* parent) : QWidget(parent) {
    auto* indicator = new BusyIndicator(this);
    // The indicator takes the label as its accessible name, so assistive tools announce what is in
    // progress.
    indicator->setAccessibleName(label);
    auto* text = new QLabel(label, this);
    text->setObjectName(QStringLiteral("progressLabel"));
    text->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    // Equal stretches above and below centre the pair vertically.
    layout->addStretch();
    layout->addWidget(indicator, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
}

} // namespace dustwick
