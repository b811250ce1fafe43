// SPDX-License-Identifier: MIT
#include "App/Views/DevCacheListModel.h"

#include "App/Desktop/QtPath.h"
#include "App/Desktop/Symbol.h"
#include "App/State/AppState.h"
#include "App/Views/ChecklistRoles.h"
#include "Scan/FileSize.h"

namespace dustwick {

namespace {

// An empty list that lives for the whole program, so `caches()` can return a reference even when
// the state holds no caches.
const std::vector<SelectableCache> noCaches;

} // namespace

// Rows follow the caches screen: a replacement resets the model, and a mark change redraws the
// range from `first` to `last`, converted to item numbers. The final `replaceRows` shows what the
// state already holds.
DevCacheListModel::DevCacheListModel(AppState& state, QObject* parent)
    : ChecklistModel(parent), m_state(state) {
    CachesScreen& screen = state.cachesScreen();
    connect(&screen, &ChecklistScreen::rowsReplaced, this, &DevCacheListModel::replaceRows);
    connect(&screen, &ChecklistScreen::marksChanged, this, [this](int first, int last) {
        itemsMarked(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    });
    replaceRows();
}

const std::vector<SelectableCache>& DevCacheListModel::caches() const {
    return m_state.devCaches() ? *m_state.devCaches() : noCaches;
}

// One item row per cache, with no section titles, so an item number is the cache's position in
// `caches()`.
std::vector<ChecklistModel::Row> DevCacheListModel::rows() const {
    std::vector<Row> shown;
    shown.reserve(caches().size());
    for (std::size_t item = 0; item < caches().size(); ++item)
        shown.push_back(itemRow(item));
    return shown;
}

QVariant DevCacheListModel::itemData(const QModelIndex& index, std::size_t item, int role) const {
    // Indexes without a bounds check, so `item` must be a position taken from `rows()`.
    const SelectableCache& cache = caches()[item];
    const DevCacheLocation& location = cache.status.location;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(location.name);
    case Qt::CheckStateRole:
        return cache.isSelected ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
        return ChecklistRoles::accessibleText(index);
    // No row of this model is ever a section title.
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

// The tick is written by the cache's `id()`, not by its position in the list.
void DevCacheListModel::markItem(std::size_t item, bool selected) {
    m_state.setCacheSelected(caches()[item].id(), selected);
}

} // namespace dustwick
