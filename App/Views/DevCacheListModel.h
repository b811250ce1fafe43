// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/SelectableCache.h"
#include "App/Views/ChecklistModel.h"

#include <vector>

namespace dustwick {

class AppState;

// The developer-caches screen's checklist (ChecklistModel) over the state's
// caches screen, one row per cache in the list's order, with no sections: a
// folder symbol, the cache's name and what it holds, its size when measured.
// Ticking a row sets the cache's mark in the state. A new list resets the
// model; a mark redraws its row. UI thread only.
class DevCacheListModel : public ChecklistModel {
    Q_OBJECT

public:
    // `state` must outlive the model.
    explicit DevCacheListModel(AppState& state, QObject* parent = nullptr);

protected:
    std::vector<Row> rows() const override;
    QVariant itemData(const QModelIndex& index, std::size_t item, int role) const override;
    void markItem(std::size_t item, bool selected) override;

private:
    const std::vector<SelectableCache>& caches() const;

    AppState& m_state;
};

} // namespace dustwick
