// SPDX-License-Identifier: MIT
#include "App/Views/DevCacheListModel.h"

#include "App/Desktop/QtPath.h"
#include "App/Desktop/Symbol.h"
#include "App/State/AppState.h"
#include "App/Views/ChecklistRoles.h"
#include "Scan/FileSize.h"

#include <algorithm>

namespace dustwick {

DevCacheListModel::DevCacheListModel(AppState& state, QObject* parent)
    : QAbstractListModel(parent), m_state(state),
      m_caches(state.devCaches().value_or(std::vector<SelectableCache>{})) {
    connect(&state, &AppState::devCachesChanged, this, &DevCacheListModel::follow);
}

int DevCacheListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_caches.size());
}

QVariant DevCacheListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SelectableCache& cache = m_caches[static_cast<std::size_t>(index.row())];
    const DevCacheLocation& location = cache.status.location;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(location.name);
    case Qt::CheckStateRole:
        return cache.isSelected ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
        return ChecklistRoles::accessibleText(index);
    case ChecklistRoles::isSectionRole:
        return false;
    case ChecklistRoles::symbolRole:
        return static_cast<int>(Symbol::folder);
    case ChecklistRoles::detailRole:
        return QString::fromStdString(location.detail);
    case ChecklistRoles::sizeTextRole:
        if (cache.status.sizeBytes)
            return QString::fromStdString(FileSize::format(*cache.status.sizeBytes));
        return {};
    case ChecklistRoles::revealPathRole:
        return QtPath::text(location.url);
    default:
        return {};
    }
}

bool DevCacheListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // The state's change comes back through follow(), which redraws.
    m_state.setCacheSelected(m_caches[static_cast<std::size_t>(index.row())].id(),
                             value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags DevCacheListModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

void DevCacheListModel::follow() {
    std::vector<SelectableCache> caches =
        m_state.devCaches().value_or(std::vector<SelectableCache>{});
    const bool sameRows = std::equal(
        caches.begin(), caches.end(), m_caches.begin(), m_caches.end(),
        [](const SelectableCache& a, const SelectableCache& b) { return a.status == b.status; });
    if (sameRows) {
        m_caches = std::move(caches);
        if (!m_caches.empty())
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_caches.size()) - 1),
                               {Qt::CheckStateRole});
        return;
    }
    beginResetModel();
    m_caches = std::move(caches);
    endResetModel();
}

} // namespace dustwick
