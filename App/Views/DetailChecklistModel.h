// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace dustwick {

class AppState;
class Workspace;

// The checklist of the selected application's scan (the state's `scan`),
// with the ChecklistRoles: the section "Application" with the bundle, then
// the leftovers, either grouped by confidence (highest first, one section
// per confidence that has any, medium ones marked as matched by name) or in
// one section by size (largest first, a missing size counting 0, equal
// sizes in the scan's order, each with its confidence as a tag). A leftover
// the extended rules added gives its rule's reason (`reasonRole`).
//
// It keeps no copy of the scan: each row remembers which entry it shows and
// reads it from the state when drawn. Ticks are written through the state's
// check-mark operations. A change of the scan that keeps the rows redraws
// them; any other change resets the model. UI thread only.
class DetailChecklistModel : public QAbstractListModel {
    Q_OBJECT

public:
    // `state` and `workspace` must outlive the model.
    DetailChecklistModel(AppState& state, Workspace& workspace, QObject* parent = nullptr);

    bool sortsBySize() const { return m_sortBySize; }
    void setSortBySize(bool bySize);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        enum class Kind { section, bundle, leftover };
        Kind kind = Kind::section;
        QString title = {};             // a section's
        std::size_t item = 0;           // a leftover's entry in the scan's items
        std::filesystem::path url = {}; // the bundle's or the leftover's
        bool hasTwin = false;           // another row's URL differs only in its normalization

        friend bool operator==(const Row&, const Row&) = default;
    };

    std::vector<Row> rows() const;
    // Sets `hasTwin` of each of `rows` that is not a section.
    static void markTwins(std::vector<Row>& rows);
    void refresh();
    QVariant itemData(const QModelIndex& index, const Row& row, int role) const;

    AppState& m_state;
    Workspace& m_workspace;
    bool m_sortBySize = false;
    std::vector<Row> m_rows;
};

} // namespace dustwick
