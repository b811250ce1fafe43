// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/ChecklistModel.h"

#include <QString>
#include <cstddef>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace dustwick {

class AppState;
struct ScanResult;
class Workspace;

// The checklist (ChecklistModel) of the selected application's scan: the
// section "Application" with the bundle, then the leftovers, either grouped
// by confidence (highest first, one section per confidence that has any,
// medium ones marked as matched by name) or in one section by size (largest
// first, a missing size counting 0, equal sizes in the scan's order, each
// with its confidence as a tag). A leftover the extended rules added gives
// its rule's reason (`reasonRole`).
//
// Its items are the bundle (item 0) and the scan's leftovers (item 1 on),
// read from the state when drawn. Ticks are written through the state's
// check-mark operations; a tick redraws its row, a new scan or order resets
// the model. UI thread only.
class DetailChecklistModel : public ChecklistModel {
    Q_OBJECT

public:
    // `state` and `workspace` must outlive the model.
    DetailChecklistModel(AppState& state, Workspace& workspace, QObject* parent = nullptr);

    bool sortsBySize() const { return m_sortBySize; }
    void setSortBySize(bool bySize);

protected:
    std::vector<Row> rows() const override;
    QVariant itemData(const QModelIndex& index, std::size_t item, int role) const override;
    void markItem(std::size_t item, bool selected) override;

private:
    // A new scan: its URLs' items and twins, then the rows.
    void follow();
    std::filesystem::path urlOf(const ScanResult& scan, std::size_t item) const;

    AppState& m_state;
    Workspace& m_workspace;
    bool m_sortBySize = false;
    // The item of each URL of the scan, for the ticks the state tells of.
    std::unordered_map<std::filesystem::path, std::size_t> m_itemOfURL;
    // For each item, whether another's URL differs from its only in Unicode
    // normalization.
    std::vector<bool> m_twins;
};

} // namespace dustwick
