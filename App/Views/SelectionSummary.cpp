// SPDX-License-Identifier: MIT
#include "App/Views/SelectionSummary.h"

#include "Scan/FileSize.h"

#include <QLabel>

namespace dustwick::SelectionSummary {

QString sizeText(std::int64_t bytes, bool isMinimum) {
    const QString size = QString::fromStdString(FileSize::format(bytes));
    return isMinimum ? QStringLiteral("≥ ") + size : size;
}

QString text(std::int64_t count, std::int64_t bytes, bool isMinimum) {
    return QString::number(count) + QStringLiteral(" selected · ") + sizeText(bytes, isMinimum);
}

QLabel* label(QWidget* parent) {
    auto* summary = new QLabel(parent);
    summary->setObjectName(QStringLiteral("selectionSummary"));
    summary->setForegroundRole(QPalette::PlaceholderText);
    return summary;
}

} // namespace dustwick::SelectionSummary
