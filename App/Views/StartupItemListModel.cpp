// SPDX-License-Identifier: MIT
#include "App/Views/StartupItemListModel.h"

#include "App/State/AppState.h"

namespace dustwick {

// Each replacement of the startup screen's rows resets the model. The call here fills it at once,
// so a view attached right away sees the current list.
StartupItemListModel::StartupItemListModel(AppState& state, QObject* parent)
    : QAbstractListModel(parent), m_state(state) {
    connect(&state.startupScreen(), &ChecklistScreen::rowsReplaced, this,
            &StartupItemListModel::refresh);
    refresh();
}

int StartupItemListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QString StartupItemListModel::reasonText(StaleReason reason) {
    switch (reason) {
    case StaleReason::appInTrash:
        return tr("Its app is in the Trash");
    case StaleReason::appMissing:
        return tr("Its app is gone");
    }
    // Reached only for a value outside the enum, which yields empty text.
    return {};
}

QString StartupItemListModel::switchText(bool isEnabled) {
    return isEnabled ? tr("Still switched on") : tr("Switched off");
}

QVariant StartupItemListModel::data(const QModelIndex& index, int role) const {
    // Invalid, out-of-range and child indexes are turned away before the vector is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StaleBackgroundItem& stale = m_items[static_cast<std::size_t>(index.row())];
    const BackgroundItem& item = stale.item;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(item.name);
    case kindRole:
        return QString::fromStdString(item.kind);
    case reasonRole:
        return reasonText(stale.reason);
    case developerRole:
        // With no developer, the role gives an invalid QVariant, which toString turns into an
        // empty string.
        if (item.developer)
            return QString::fromStdString(*item.developer);
        return {};
    case isEnabledRole:
        return item.isEnabled;
    case Qt::AccessibleTextRole: {
        // The parts are joined with commas in the order the row shows them: name, kind, reason,
        // the developer when there is one, then the switch state.
        QStringList parts{QString::fromStdString(item.name), QString::fromStdString(item.kind),
                          reasonText(stale.reason)};
        if (item.developer)
            parts << QString::fromStdString(*item.developer);
        parts << switchText(item.isEnabled);
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

void StartupItemListModel::refresh() {
    beginResetModel();
    // A list not yet read leaves the model empty rather than keeping stale rows. The begin/end
    // pair around the assignment tells views to drop every row they hold.
    m_items = m_state.startupScreen().rows().value_or(std::vector<StaleBackgroundItem>{});
    endResetModel();
}

} // namespace dustwick
