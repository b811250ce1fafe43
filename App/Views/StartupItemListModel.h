// SPDX-License-Identifier: MIT
#pragma once

#include "Model/StaleBackgroundItem.h"

#include <QAbstractListModel>
#include <vector>

namespace dustwick {

class AppState;

// The startup screen's rows: one per entry of the state's startup screen
// (StartupScreen), in its order; none while the list is none. Read only:
// the entries have no check marks, so the one change it follows is a new
// list, which resets the model once. UI thread only.
class StartupItemListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        kindRole = Qt::UserRole + 1, // QString, the first word of the item's type
        reasonRole,                  // QString, why the item is stale, in words
        developerRole,               // QString; invalid when the dump named none
        isEnabledRole,               // bool, the item is still switched on
    };

    // `state` must outlive the model.
    explicit StartupItemListModel(AppState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Qt::DisplayRole is the item's name; Qt::AccessibleTextRole says the
    // whole row in words.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "Its app is in the Trash" / "Its app is gone".
    static QString reasonText(StaleReason reason);
    // "Still switched on" / "Switched off".
    static QString switchText(bool isEnabled);

private:
    void refresh();

    AppState& m_state;
    std::vector<StaleBackgroundItem> m_items;
};

} // namespace dustwick
