// SPDX-License-Identifier: MIT
#include "App/Views/RemovalRecordListModel.h"

#include "App/Desktop/Symbol.h"
#include "App/Desktop/Theme.h"
#include "App/State/PutBackState.h"
#include "App/Views/HomePath.h"
#include "App/Views/RemovalRowDelegate.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace dustwick {

RemovalRecordListModel::RemovalRecordListModel(const PutBackState& state,
                                               std::filesystem::path home, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_home(std::move(home)) {
    // Every change to the records rebuilds the list.
    connect(&state, &PutBackState::recordsChanged, this, &RemovalRecordListModel::reset);
    // No records loaded yet gives an empty list.
    m_records = state.records().value_or(std::vector<RemovalRecord>{});
}

void RemovalRecordListModel::reset() {
    beginResetModel();
    m_records = m_state.records().value_or(std::vector<RemovalRecord>{});
    endResetModel();
}

int RemovalRecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

QString RemovalRecordListModel::detail(const RemovalRecord& record) {
    // The time's raw count is read as seconds since the epoch.
    const auto seconds = record.time.time_since_epoch().count();
    const QString when = QLocale().toString(
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds)).toLocalTime(),
        QStringLiteral("d MMM yyyy, HH:mm"));
    const auto count = static_cast<qsizetype>(record.items.size());
    // Items moved through the helper count as system items and are added only when there is at
    // least one, e.g. "4 items · 1 system item" after the time.
    const auto system = static_cast<qsizetype>(
        std::count_if(record.items.begin(), record.items.end(),
                      [](const TrashedItem& item) { return item.throughHelper; }));
    QStringList parts{when, count == 1 ? tr("1 item") : tr("%1 items").arg(count)};
    if (system > 0)
        parts << (system == 1 ? tr("1 system item") : tr("%1 system items").arg(system));
    return parts.join(QStringLiteral(" · "));
}

QVariant RemovalRecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RemovalRecord& record = m_records[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(record.what);
    case Qt::AccessibleTextRole:
        return QString::fromStdString(record.what) + QStringLiteral(", ") + detail(record);
    case RemovalRowDelegate::detailRole:
        return detail(record);
    // The tooltip lists each item's place, one per line.
    case Qt::ToolTipRole: {
        QStringList places;
        for (const TrashedItem& item : record.items)
            places << HomePath::abbreviated(item.path, m_home);
        return places.join(QLatin1Char('\n'));
    }
    case RemovalRowDelegate::symbolRole:
        // Every record shows the same symbol and tone.
        return static_cast<int>(Symbol::checkmarkCircle);
    case RemovalRowDelegate::toneRole:
        return static_cast<int>(Theme::Role::secondaryText);
    case recordIDRole:
        // The id that putBackSelected passes to the state.
        return QString::fromStdString(record.id);
    default:
        return {};
    }
}

} // namespace dustwick
