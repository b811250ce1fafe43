// SPDX-License-Identifier: MIT
#include "App/Views/ChecklistModel.h"

#include "App/Views/ChecklistRoles.h"

#include <algorithm>

namespace dustwick {

namespace {

// The roles a tick changes.
const QList<int> markRoles{Qt::CheckStateRole, Qt::AccessibleTextRole};

} // namespace

int ChecklistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ChecklistModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    // Items are answered by the derived model; sections give only their title and the section
    // mark.
    if (!row.isSection)
        return itemData(index, row.item, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case ChecklistRoles::isSectionRole:
        return true;
    default:
        return {};
    }
}

bool ChecklistModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // `flags` rejects invalid indexes and section rows, so the row looked up below is an item. A
    // partially checked value counts as unticked.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    markItem(m_rows[static_cast<std::size_t>(index.row())].item, value.toInt() == Qt::Checked);
    // No `dataChanged` is emitted here; the state's change comes back through `itemsMarked`.
    return true;
}

Qt::ItemFlags ChecklistModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        m_rows[static_cast<std::size_t>(index.row())].isSection)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

int ChecklistModel::rowOfItem(std::size_t item) const {
    return item < m_rowOfItem.size() ? m_rowOfItem[item] : -1;
}

void ChecklistModel::replaceRows() {
    beginResetModel();
    m_rows = rows();
    m_rowOfItem.clear();
    // The table reaches the largest shown item, and items without a row stay −1. Example: rows
    // [section, item 3, item 0] give [2, −1, −1, 1].
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].isSection)
            continue;
        const std::size_t item = m_rows[row].item;
        if (item >= m_rowOfItem.size())
            m_rowOfItem.resize(item + 1, -1);
        m_rowOfItem[item] = static_cast<int>(row);
    }
    endResetModel();
}

void ChecklistModel::itemsMarked(std::size_t first, std::size_t last) {
    int top = -1;
    int bottom = -1;
    // Items past the table have no row. One signal spans the top to the bottom row: items in rows
    // 2 and 1 give rows 1 to 2.
    for (std::size_t item = first; item <= last && item < m_rowOfItem.size(); ++item) {
        const int row = m_rowOfItem[item];
        if (row < 0)
            continue;
        top = top < 0 ? row : std::min(top, row);
        bottom = std::max(bottom, row);
    }
    if (top >= 0)
        Q_EMIT dataChanged(index(top), index(bottom), markRoles);
}

void ChecklistModel::everyMarkChanged() {
    // An empty list has no last row to name.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), markRoles);
}

} // namespace dustwick
