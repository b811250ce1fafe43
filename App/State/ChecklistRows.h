// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/ChecklistScreen.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

namespace dustwick {

// A checklist screen's list: none until loaded, then its rows in order.
// `Row` has an `id()` and, for a list the user ticks, an `isSelected` mark
// (SelectableItem, SelectableCache); the marking operations are only
// instantiated for such rows. Each change tells the smallest signal of
// ChecklistScreen that holds.
template <class Row>
class ChecklistRows : public ChecklistScreen {
public:
    using ChecklistScreen::ChecklistScreen;
    using Id = std::decay_t<decltype(std::declval<const Row&>().id())>;

    const std::optional<std::vector<Row>>& rows() const { return m_rows; }

    // Replaces the list, whatever it held.
    void setRows(std::optional<std::vector<Row>> rows) {
        m_rows = std::move(rows);
        Q_EMIT rowsReplaced();
    }

    // The mark of the row `id`; nothing without a list or such a row.
    void setMarked(const Id& id, bool selected) {
        if (!m_rows)
            return;
        const auto row = std::find_if(m_rows->begin(), m_rows->end(),
                                      [&](const Row& candidate) { return candidate.id() == id; });
        if (row == m_rows->end())
            return;
        row->isSelected = selected;
        const int position = static_cast<int>(row - m_rows->begin());
        Q_EMIT marksChanged(position, position);
    }

    // The marks of every row whose id is one of `ids`, with one signal over
    // the rows between the first and the last of them.
    void setMarked(const std::vector<Id>& ids, bool selected) {
        if (!m_rows)
            return;
        const std::unordered_set<Id> chosen(ids.begin(), ids.end());
        int first = -1;
        int last = -1;
        for (std::size_t position = 0; position < m_rows->size(); ++position) {
            Row& row = (*m_rows)[position];
            if (!chosen.contains(row.id()))
                continue;
            row.isSelected = selected;
            first = first < 0 ? static_cast<int>(position) : first;
            last = static_cast<int>(position);
        }
        if (first >= 0)
            Q_EMIT marksChanged(first, last);
    }

private:
    std::optional<std::vector<Row>> m_rows;
};

} // namespace dustwick
