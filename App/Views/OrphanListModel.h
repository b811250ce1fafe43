// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/PathFilter.h"
#include "Model/SelectableItem.h"

#include <QAbstractListModel>
#include <filesystem>
#include <string>
#include <vector>

namespace dustwick {

class AppState;
class Workspace;

// The orphans screen's checklist (ChecklistRoles) over the state's
// `orphans`: the entries whose full path contains the filter text (letter
// case ignored; all of them without a filter) in up to two sections, each
// present only with an entry to show: "No related app installed" for those
// of medium confidence, then "Vendor apps still installed — often shared
// tooling" for those of low confidence; entries of any other confidence are
// not shown. Entries keep the list's order. Ticking a row sets the entry's
// mark in the state, where the marks live, so a mark survives the filter.
//
// A change of the marks or sizes alone redraws the rows; any other change of
// the list, and a change of the filter, rebuilds the rows. The model reads
// the entries from the state, keeping only what tells one list from another
// and the paths folded for the filter, once per list, so that a keystroke
// only searches them. UI thread only.
class OrphanListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // `state` and `workspace` must outlive the model.
    OrphanListModel(AppState& state, Workspace& workspace, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QString& filter() const { return m_filter; }
    // Shows the entries that `filter` selects.
    void setFilter(const QString& filter);

    // The URLs of the entries shown, in order.
    std::vector<std::filesystem::path> shownURLs() const;
    // Whether at least one entry is shown and every one shown is ticked.
    bool isEveryShownSelected() const;

private:
    // A row: a section's title, or an entry of `m_orphans`.
    struct Row {
        bool isSection = false;
        std::size_t orphan = 0; // an item's position in the state's list
        QString title;          // a section's title
    };

    // What places an entry in the rows: its path and its confidence.
    struct Key {
        std::string path;
        Confidence confidence;

        friend bool operator==(const Key&, const Key&) = default;
    };

    void follow();
    void rebuildRows();
    const std::vector<SelectableItem>& orphans() const;
    const SelectableItem* orphanAt(const QModelIndex& index) const;

    AppState& m_state;
    Workspace& m_workspace;
    // The entries of the state's list the rows were made for.
    std::vector<Key> m_keys;
    // For each of `m_keys`, whether another's path differs from its only in
    // Unicode normalization.
    std::vector<bool> m_twins;
    PathFilter m_paths;
    QString m_filter;
    std::vector<Row> m_rows;
    // The positions in the state's list of the entries shown.
    std::vector<std::size_t> m_shown;
};

} // namespace dustwick
