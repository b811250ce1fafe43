// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/RemovalRecord.h"

#include <QAbstractListModel>
#include <filesystem>
#include <vector>

namespace dustwick {

class PutBackState;

// The recorded removals of "Recently Removed…" (PutBackState::records),
// newest first: what was removed, and when, how many items and how many of
// them are system items (RemovalRowDelegate's roles). Follows the state.
class RemovalRecordListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { recordIDRole = Qt::UserRole + 1 };

    // `state` must outlive the model; paths are shown against `home`.
    RemovalRecordListModel(const PutBackState& state, std::filesystem::path home,
                           QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // "12 Jun 2025, 10:15 · 3 items · 1 system item": when the removal
    // ended, in local time, and what it moved.
    static QString detail(const RemovalRecord& record);

private:
    void reset();

    const PutBackState& m_state;
    std::filesystem::path m_home;
    std::vector<RemovalRecord> m_records;
};

} // namespace dustwick
