// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/SelectableCache.h"

#include <QAbstractListModel>
#include <vector>

namespace dustwick {

class AppState;

// The developer-caches screen's checklist (ChecklistRoles) over the state's
// `devCaches`, one row per cache in the list's order, with no sections: a
// folder symbol, the cache's name and what it holds, its size when measured.
// Ticking a row sets the cache's mark in the state. A change of the marks
// alone redraws the rows; any other change rebuilds them. UI thread only.
class DevCacheListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // `state` must outlive the model.
    explicit DevCacheListModel(AppState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void follow();

    AppState& m_state;
    std::vector<SelectableCache> m_caches;
};

} // namespace dustwick
