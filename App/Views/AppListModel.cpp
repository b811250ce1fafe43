// SPDX-License-Identifier: MIT
#include "App/Views/AppListModel.h"

#include "App/Desktop/Workspace.h"
#include "App/State/AppState.h"

#include <unordered_map>

namespace dustwick {

namespace {

bool sameRows(const std::vector<InstalledApp>& a, const std::vector<InstalledApp>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const InstalledApp& x, const InstalledApp& y) { return x.bundleID == y.bundleID; });
}

// Whether `b` holds the rows of `a`, in any order (bundle identifiers are
// unique in the list).
bool sameRowSet(const std::vector<InstalledApp>& a, const std::vector<InstalledApp>& b) {
    if (a.size() != b.size())
        return false;
    std::unordered_map<std::string_view, int> counts;
    for (const InstalledApp& app : a)
        ++counts[app.bundleID];
    for (const InstalledApp& app : b) {
        if (--counts[app.bundleID] < 0)
            return false;
    }
    return true;
}

} // namespace

AppListModel::AppListModel(AppState& state, Workspace& workspace, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_workspace(workspace),
      m_apps(state.filteredApps()) {
    connect(&state, &AppState::filteredAppsChanged, this, &AppListModel::refresh);
    connect(&state, &AppState::runningBundleIDsChanged, this, [this] {
        redrawAll({isRunningRole, Qt::AccessibleTextRole});
    });
    connect(&state, &AppState::footprintsChanged, this, [this] {
        redrawAll({sizeTextRole, sizeHelpRole, Qt::AccessibleTextRole});
    });
}

int AppListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_apps.size());
}

QVariant AppListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InstalledApp& app = m_apps[static_cast<std::size_t>(index.row())];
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
    const auto found = std::find_if(m_apps.begin(), m_apps.end(), [&](const InstalledApp& app) {
        return app.bundleID == bundleID;
    });
    return found == m_apps.end() ? -1 : static_cast<int>(found - m_apps.begin());
}

void AppListModel::refresh() {
    std::vector<InstalledApp> apps = m_state.filteredApps();
    if (sameRows(apps, m_apps)) {
        m_apps = std::move(apps);
        redrawAll({});
        return;
    }
    if (!sameRowSet(apps, m_apps)) {
        beginResetModel();
        m_apps = std::move(apps);
        endResetModel();
        return;
    }
    // The same rows in a new order: each persistent index follows its row.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::unordered_map<std::string_view, int> newRows;
    for (std::size_t row = 0; row < apps.size(); ++row)
        newRows.emplace(apps[row].bundleID, static_cast<int>(row));
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRows.at(m_apps[static_cast<std::size_t>(old.row())].bundleID), 0));
    m_apps = std::move(apps);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void AppListModel::redrawAll(const QList<int>& roles) {
    if (!m_apps.empty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_apps.size()) - 1), roles);
}

} // namespace dustwick
