// SPDX-License-Identifier: MIT
#pragma once

#include "Model/InstalledApp.h"

#include <QAbstractListModel>
#include <string>
#include <unordered_map>
#include <vector>

namespace dustwick {

class AppState;
class Workspace;

// The sidebar's applications: one row per entry of the state's
// `filteredApps`, in its order. A thin adapter: it keeps the list it shows
// and asks the state for running marks and sizes when a row is drawn. It
// follows the state's signals as they come (AppListState), each in the
// smallest way that holds: another list resets the model; the same list in
// another order moves the rows (views keep their selection and scroll
// position); a size or a running mark redraws the application's row. UI
// thread only.
class AppListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        bundleIDRole = Qt::UserRole + 1, // QString
        isRunningRole,                   // bool
        sizeTextRole, // QString, the footprint's formatted size; invalid without one
        sizeHelpRole, // QString, what the size counts; invalid without one
    };

    // `state` and `workspace` must outlive the model.
    AppListModel(AppState& state, Workspace& workspace, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The row showing `bundleID`; -1 when none does.
    int rowOf(const std::string& bundleID) const;

private:
    void replace();
    void reorder();
    // Redraws the `roles` of the rows showing `bundleIDs`.
    void redraw(const std::vector<std::string>& bundleIDs, const QList<int>& roles);
    void takeList();

    AppState& m_state;
    Workspace& m_workspace;
    std::vector<InstalledApp> m_apps;
    // Each application's row.
    std::unordered_map<std::string, int> m_rows;
};

} // namespace dustwick
