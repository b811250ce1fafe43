// SPDX-License-Identifier: MIT
#pragma once

#include "Model/InstalledApp.h"

#include <QAbstractListModel>
#include <string>
#include <vector>

namespace dustwick {

class AppState;
class Workspace;

// The sidebar's applications: one row per entry of the state's
// `filteredApps`, in its order. A thin adapter: it keeps the list it shows
// and asks the state for running marks and sizes when a row is drawn. When
// the list changes it tells its views in the smallest way that holds: the
// same rows in the same order are only redrawn, the same rows in another
// order are moved (views keep their selection and scroll position), other
// rows reset the model. UI thread only.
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
    void refresh();
    void redrawAll(const QList<int>& roles);

    AppState& m_state;
    Workspace& m_workspace;
    std::vector<InstalledApp> m_apps;
};

} // namespace dustwick
