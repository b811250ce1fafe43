// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/PutBackItem.h"

#include <QAbstractListModel>
#include <filesystem>
#include <vector>

namespace dustwick {

class PutBackState;

// What the last put back did with each item (PutBackState::outcome), in the
// record's order: the item's place, and its result in words with what a
// person needs to act on it (RemovalRowDelegate's roles). Follows the state.
class PutBackResultListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // `state` must outlive the model; paths are shown against `home`.
    PutBackResultListModel(const PutBackState& state, std::filesystem::path home,
                           QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The result of `item` as the dialog says it: "Put back", "Already gone
    // from the Trash", "Place taken: …", "System item: …", "Not put back: …".
    static QString resultText(const PutBackItem& item, const std::filesystem::path& home);

private:
    void reset();

    const PutBackState& m_state;
    std::filesystem::path m_home;
    std::vector<PutBackItem> m_items;
};

} // namespace dustwick
