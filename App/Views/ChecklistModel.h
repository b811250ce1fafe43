// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <cstddef>
#include <vector>

namespace dustwick {

// The base of the screens' checklists (ChecklistRoles): rows that are either
// a section title or an item of the derived model's list, by its position
// there. The base answers the sections, the flags and the ticks; a derived
// model says which rows to show (`rows`), what an item shows (`itemData`),
// what a tick does (`markItem`), and forwards its list's changes:
// - `replaceRows` for a new list or a new arrangement: a model reset;
// - `itemsMarked` for the marks of items: one `dataChanged` over the rows
//   that show them, nothing rebuilt;
// - `everyMarkChanged` for all marks at once.
// UI thread only.
class ChecklistModel : public QAbstractListModel {
    Q_OBJECT

public:
    // A row: a section's title, or the item at `item` of the derived list.
    struct Row {
        bool isSection = false;
        std::size_t item = 0;
        QString title = {};
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row showing the item at `item`; -1 when none does.
    int rowOfItem(std::size_t item) const;

protected:
    static Row section(const QString& title) { return {true, 0, title}; }
    static Row itemRow(std::size_t item) { return {false, item, {}}; }

    // The rows to show, from the derived model's current list.
    virtual std::vector<Row> rows() const = 0;
    virtual QVariant itemData(const QModelIndex& index, std::size_t item, int role) const = 0;
    // Ticks or unticks the item at `item` in the state; the state's change
    // comes back as `itemsMarked`.
    virtual void markItem(std::size_t item, bool selected) = 0;

    void replaceRows();
    // The items `first` to `last` of the list changed their marks.
    void itemsMarked(std::size_t first, std::size_t last);
    void everyMarkChanged();
    const std::vector<Row>& shownRows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
    // For each item of the list, its row; -1 when hidden.
    std::vector<int> m_rowOfItem;
};

} // namespace dustwick
