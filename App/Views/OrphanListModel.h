// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/ChecklistModel.h"
#include "App/Views/PathFilter.h"
#include "Model/SelectableItem.h"

#include <filesystem>
#include <vector>

namespace dustwick {

class AppState;
class Workspace;

// The orphans screen's checklist (ChecklistModel) over the state's orphans
// screen: the entries whose full path contains the filter text (letter case
// ignored; all of them without a filter) in up to two sections, each present
// only with an entry to show: "No related app installed" for those of medium
// confidence, then "Vendor apps still installed — often shared tooling" for
// those of low confidence; entries of any other confidence are not shown.
// Entries keep the list's order. Ticking a row sets the entry's mark in the
// state, where the marks live, so a mark survives the filter.
//
// A new list, and a change of the filter, rebuild the rows; a mark redraws
// its row. The paths are folded for the filter once per list, so that a
// keystroke only searches them. UI thread only.
class OrphanListModel : public ChecklistModel {
    Q_OBJECT

public:
    // `state` and `workspace` must outlive the model.
    OrphanListModel(AppState& state, Workspace& workspace, QObject* parent = nullptr);

    const QString& filter() const { return m_filter; }
    // Shows the entries that `filter` selects.
    void setFilter(const QString& filter);

    // The URLs of the entries shown, in order.
    std::vector<std::filesystem::path> shownURLs() const;
    // Whether at least one entry is shown and every one shown is ticked.
    bool isEveryShownSelected() const;

protected:
    std::vector<Row> rows() const override;
    QVariant itemData(const QModelIndex& index, std::size_t item, int role) const override;
    void markItem(std::size_t item, bool selected) override;

private:
    void follow();
    const std::vector<SelectableItem>& orphans() const;

    AppState& m_state;
    Workspace& m_workspace;
    // For each entry, whether another's path differs from its only in
    // Unicode normalization.
    std::vector<bool> m_twins;
    PathFilter m_paths;
    QString m_filter;
};

} // namespace dustwick
