// SPDX-License-Identifier: MIT
#include "App/Views/AppListModel.h"

#include "App/Desktop/Workspace.h"
#include "App/State/AppState.h"

namespace dustwick {

AppListModel::AppListModel(AppState& state, Workspace& workspace, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_workspace(workspace) {
    // The list is taken before the signals are connected, so the model starts with the state's
    // current list.
    takeList();
    AppListState& apps = state.appList();
    connect(&apps, &AppListState::filteredAppsReplaced, this, &AppListModel::replace);
    connect(&apps, &AppListState::filteredAppsReordered, this, &AppListModel::reorder);
    // A running mark also changes the accessible text, which says "Running".
    connect(&apps, &AppListState::runningBundleIDsChanged, this,
            [this](const std::vector<std::string>& bundleIDs) {
                redraw(bundleIDs, {isRunningRole, Qt::AccessibleTextRole});
            });
    // A new footprint changes the size text, its help and the accessible text, which includes the
    // size.
    connect(&apps, &AppListState::footprintsChanged, this,
            [this](const std::vector<std::string>& bundleIDs) {
                redraw(bundleIDs, {sizeTextRole, sizeHelpRole, Qt::AccessibleTextRole});
            });
}

int AppListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_apps.size());
}

QVariant AppListModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or one whose row is out of range, gets an invalid value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InstalledApp& app = m_apps[static_cast<std::size_t>(index.row())];
    // The footprint is looked up only by the roles that show it.
    const auto footprint = [&] { return m_state.footprints()[app.bundleID]; };
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(app.name);
    case Qt::DecorationRole:
        return m_workspace.icon(app.bundleURL);
    case bundleIDRole:
        return QString::fromStdString(app.bundleID);
    case isRunningRole:
        return m_state.runningBundleIDs().contains(app.bundleID);
    case sizeTextRole:
        if (const auto found = footprint())
            return QString::fromStdString(found->formattedSize());
        return {};
    case sizeHelpRole:
        if (const auto found = footprint()) {
            // A bundle-only footprint is a first measure, still being completed; the other counts
            // the matched associated files as well.
            return found->isBundleOnly()
                       ? tr("App bundle only; scanning associated files…")
                       : tr("App and matched associated files. Select the app to refresh. ≥ means "
                            "some locations could not be measured.");
        }
        return {};
    case Qt::AccessibleTextRole: {
        QStringList parts{QString::fromStdString(app.name), QString::fromStdString(app.bundleID)};
        if (const auto found = footprint())
            parts << QString::fromStdString(found->formattedSize());
        if (m_state.runningBundleIDs().contains(app.bundleID))
            parts << tr("Running");
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

int AppListModel::rowOf(const std::string& bundleID) const {
    const auto found = m_rows.find(bundleID);
    return found == m_rows.end() ? -1 : found->second;
}

void AppListModel::takeList() {
    // When two entries share a bundle identifier, `emplace` keeps the first, so `rowOf` gives that
    // row.
    m_apps = m_state.filteredApps();
    m_rows.clear();
    for (std::size_t row = 0; row < m_apps.size(); ++row)
        m_rows.emplace(m_apps[row].bundleID, static_cast<int>(row));
}

void AppListModel::replace() {
    beginResetModel();
    takeList();
    endResetModel();
}

void AppListModel::reorder() {
    // The same rows in a new order: each persistent index follows its row.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is first turned into the bundle identifier it shows, then, after the
    // new list is taken, into that identifier's new row. Example: a selection on row 2 showing "b"
    // moves to row 0 when "b" comes first; an identifier no longer listed gives row -1 and an
    // invalid index.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> moved;
    moved.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& old : before)
        moved.push_back(m_apps[static_cast<std::size_t>(old.row())].bundleID);
    takeList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const std::string& bundleID : moved)
        after.append(index(rowOf(bundleID), 0));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void AppListModel::redraw(const std::vector<std::string>& bundleIDs, const QList<int>& roles) {
    for (const std::string& bundleID : bundleIDs) {
        // Applications without a row are skipped; each shown one gets its own `dataChanged`.
        if (const int row = rowOf(bundleID); row >= 0)
            Q_EMIT dataChanged(index(row), index(row), roles);
    }
}

} // namespace dustwick
