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

// Returned while the state has no orphans list yet, so callers can index and loop without a check.
const std::vector<SelectableItem> noOrphans;

} // namespace

OrphanListModel::OrphanListModel(AppState& state, Workspace& workspace, QObject* parent)
    : ChecklistModel(parent), m_state(state), m_workspace(workspace) {
    OrphansScreen& screen = state.orphansScreen();
    connect(&screen, &ChecklistScreen::rowsReplaced, this, &OrphanListModel::follow);
    // The state's marks come as an int range; they are converted to item positions for
    // itemsMarked, which redraws those rows.
    connect(&screen, &ChecklistScreen::marksChanged, this, [this](int first, int last) {
        itemsMarked(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    });
    follow();
}

const std::vector<SelectableItem>& OrphanListModel::orphans() const {
    return m_state.orphans() ? *m_state.orphans() : noOrphans;
}

QVariant OrphanListModel::itemData(const QModelIndex& index, std::size_t item, int role) const {
    // `item` is a position in the state's orphans list, as rows() put it into each item row.
    const SelectableItem& orphan = orphans()[item];
    const LeftoverItem& leftover = orphan.item;
    switch (role) {
    case Qt::DisplayRole:
        return QtPath::text(leftover.url.filename());
    case Qt::DecorationRole:
        return m_workspace.icon(leftover.url);
    case Qt::CheckStateRole:
        return orphan.isSelected ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
        return ChecklistRoles::accessibleText(index);
    case ChecklistRoles::isSectionRole:
        return false;
    case ChecklistRoles::detailRole:
        return ParentFolder::abbreviated(leftover.url, m_state.locations().home);
    case ChecklistRoles::sizeTextRole:
        // An entry not yet measured has no size and shows none.
        if (leftover.sizeBytes)
            return QString::fromStdString(FileSize::format(*leftover.sizeBytes));
        return {};
    case ChecklistRoles::revealPathRole:
        return QtPath::text(leftover.url);
    case ChecklistRoles::pathBytesRole:
        // Only an entry with a twin gets its escaped bytes, so two names that look alike can be
        // told apart; the size check covers a position past the end of m_twins.
        if (item < m_twins.size() && m_twins[item])
            return QString::fromStdString(FilePath::escapedBytes(leftover.url.native()));
        return {};
    default:
        return {};
    }
}

void OrphanListModel::markItem(std::size_t item, bool selected) {
    m_state.setOrphanSelected(orphans()[item].id(), selected);
}

void OrphanListModel::setFilter(const QString& filter) {
    // An unchanged filter skips the rebuild and leaves the rows as they are.
    if (filter == m_filter)
        return;
    m_filter = filter;
    replaceRows();
}

std::vector<std::filesystem::path> OrphanListModel::shownURLs() const {
    std::vector<std::filesystem::path> shown;
    for (const Row& row : shownRows()) {
        if (!row.isSection)
            shown.push_back(orphans()[row.item].id());
    }
    return shown;
}

bool OrphanListModel::isEveryShownSelected() const {
    bool any = false;
    for (const Row& row : shownRows()) {
        if (row.isSection)
            continue;
        if (!orphans()[row.item].isSelected)
            return false;
        any = true;
    }
    // With nothing shown this answers false, even though no shown entry is unticked.
    return any;
}

void OrphanListModel::follow() {
    // The paths and their twins are worked out once per list.
    std::vector<std::string> paths;
    paths.reserve(orphans().size());
    for (const SelectableItem& orphan : orphans())
        paths.push_back(orphan.id().native());
    // m_twins follows the orphans' order, one flag per entry, and itemData indexes it by item
    // position.
    m_twins = Unicode::normalizationTwins(paths);
    m_paths = PathFilter(std::vector<std::string_view>(paths.begin(), paths.end()));
    replaceRows();
}

std::vector<ChecklistModel::Row> OrphanListModel::rows() const {
    // matching gives the positions, in list order, of the paths that the filter text selects.
    const std::vector<std::size_t> matching = m_paths.matching(m_filter.toStdString());
    std::vector<Row> shown;
    // addSection walks the matches once per confidence and puts the title before the first match
    // only, so a confidence with no match adds nothing.
    const auto addSection = [&](Confidence confidence, const QString& title) {
        bool hasTitle = false;
        for (const std::size_t position : matching) {
            if (orphans()[position].item.confidence != confidence)
                continue;
            if (!hasTitle) {
                shown.push_back(section(title));
                hasTitle = true;
            }
            shown.push_back(itemRow(position));
        }
    };
    // Medium confidence comes first: for matches at positions 0, 2 and 3 with low, medium and low
    // confidence, the rows are the first title, entry 2, the second title, then entries 0 and 3.
    addSection(Confidence::medium, tr("No related app installed"));
    addSection(Confidence::low, tr("Vendor apps still installed — often shared tooling"));
    return shown;
}

} // namespace dustwick
