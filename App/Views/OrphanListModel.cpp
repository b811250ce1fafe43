// SPDX-License-Identifier: MIT
#include "App/Views/OrphanListModel.h"

#include "App/Desktop/QtPath.h"
#include "App/Desktop/Workspace.h"
#include "App/State/AppState.h"
#include "App/Views/ChecklistRoles.h"
#include "App/Views/ParentFolder.h"
#include "Platform/FilePath.h"
#include "Platform/Unicode.h"
#include "Scan/FileSize.h"

#include <algorithm>

namespace dustwick {

namespace {

const std::vector<SelectableItem> noOrphans;

} // namespace

OrphanListModel::OrphanListModel(AppState& state, Workspace& workspace, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_workspace(workspace) {
    connect(&state, &AppState::orphansChanged, this, &OrphanListModel::follow);
    follow();
}

const std::vector<SelectableItem>& OrphanListModel::orphans() const {
    return m_state.orphans() ? *m_state.orphans() : noOrphans;
}

int OrphanListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

const SelectableItem* OrphanListModel::orphanAt(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return nullptr;
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    return row.isSection ? nullptr : &orphans()[row.orphan];
}

QVariant OrphanListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    if (row.isSection) {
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
    const SelectableItem& orphan = orphans()[row.orphan];
    const LeftoverItem& item = orphan.item;
    switch (role) {
    case Qt::DisplayRole:
        return QtPath::text(item.url.filename());
    case Qt::DecorationRole:
        return m_workspace.icon(item.url);
    case Qt::CheckStateRole:
        return orphan.isSelected ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
        return ChecklistRoles::accessibleText(index);
    case ChecklistRoles::isSectionRole:
        return false;
    case ChecklistRoles::detailRole:
        return ParentFolder::abbreviated(item.url, m_state.locations().home);
    case ChecklistRoles::sizeTextRole:
        if (item.sizeBytes)
            return QString::fromStdString(FileSize::format(*item.sizeBytes));
        return {};
    case ChecklistRoles::revealPathRole:
        return QtPath::text(item.url);
    case ChecklistRoles::pathBytesRole:
        if (row.orphan < m_twins.size() && m_twins[row.orphan])
            return QString::fromStdString(FilePath::escapedBytes(item.url.native()));
        return {};
    default:
        return {};
    }
}

bool OrphanListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const SelectableItem* orphan = orphanAt(index);
    if (!orphan || role != Qt::CheckStateRole)
        return false;
    // The state's change comes back through follow(), which redraws.
    m_state.setOrphanSelected(orphan->id(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags OrphanListModel::flags(const QModelIndex& index) const {
    if (!orphanAt(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

void OrphanListModel::setFilter(const QString& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    beginResetModel();
    rebuildRows();
    endResetModel();
}

std::vector<std::filesystem::path> OrphanListModel::shownURLs() const {
    std::vector<std::filesystem::path> shown;
    shown.reserve(m_shown.size());
    for (const std::size_t position : m_shown)
        shown.push_back(orphans()[position].id());
    return shown;
}

bool OrphanListModel::isEveryShownSelected() const {
    return !m_shown.empty() &&
           std::all_of(m_shown.begin(), m_shown.end(),
                       [&](std::size_t position) { return orphans()[position].isSelected; });
}

void OrphanListModel::follow() {
    // The rows are read from the state's list, which has already changed:
    // what they were made for is told by the keys kept.
    const std::vector<SelectableItem>& list = orphans();
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (const SelectableItem& orphan : list)
        keys.push_back({orphan.id().native(), orphan.item.confidence});
    if (keys == m_keys) {
        // The same entries in the same places: marks or sizes changed.
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_keys = std::move(keys);
    std::vector<std::string> texts;
    texts.reserve(m_keys.size());
    for (const Key& key : m_keys)
        texts.push_back(key.path);
    m_twins = Unicode::normalizationTwins(texts);
    std::vector<std::string_view> paths;
    paths.reserve(m_keys.size());
    for (const Key& key : m_keys)
        paths.push_back(key.path);
    m_paths = PathFilter(paths);
    rebuildRows();
    endResetModel();
}

void OrphanListModel::rebuildRows() {
    const std::vector<std::size_t> matching = m_paths.matching(m_filter.toStdString());
    m_rows.clear();
    m_shown.clear();
    const auto addSection = [&](Confidence confidence, const QString& title) {
        bool hasTitle = false;
        for (const std::size_t position : matching) {
            if (m_keys[position].confidence != confidence)
                continue;
            if (!hasTitle) {
                m_rows.push_back({true, 0, title});
                hasTitle = true;
            }
            m_rows.push_back({false, position, {}});
            m_shown.push_back(position);
        }
    };
    addSection(Confidence::medium, tr("No related app installed"));
    addSection(Confidence::low, tr("Vendor apps still installed — often shared tooling"));
}

} // namespace dustwick
