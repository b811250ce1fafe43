// SPDX-License-Identifier: MIT
#include "App/Views/DetailChecklistModel.h"

#include "App/Desktop/QtPath.h"
#include "App/Desktop/Workspace.h"
#include "App/State/AppState.h"
#include "App/Views/ChecklistRoles.h"
#include "App/Views/ParentFolder.h"
#include "App/Views/RuleReason.h"
#include "Platform/FilePath.h"
#include "Platform/Unicode.h"
#include "Scan/FileSize.h"
#include "Scan/LeftoverCatalog.h"

#include <algorithm>
#include <numeric>

namespace dustwick {

using namespace ChecklistRoles;

namespace {

struct ConfidenceTexts {
    Confidence confidence;
    const char* section; // the section's title when grouped
    const char* tag;     // the tag when listed by size
};

// From the highest confidence to the lowest: the order of the sections.
constexpr ConfidenceTexts confidenceTexts[] = {
    {Confidence::certain,
     QT_TRANSLATE_NOOP("dustwick::DetailChecklistModel", "Leftovers — certain"),
     QT_TRANSLATE_NOOP("dustwick::DetailChecklistModel", "certain")},
    {Confidence::high,
     QT_TRANSLATE_NOOP("dustwick::DetailChecklistModel", "Leftovers — high confidence"),
     QT_TRANSLATE_NOOP("dustwick::DetailChecklistModel", "high")},
    {Confidence::medium,
     QT_TRANSLATE_NOOP("dustwick::DetailChecklistModel", "Leftovers — check these"),
     QT_TRANSLATE_NOOP("dustwick::DetailChecklistModel", "check")},
    {Confidence::low,
     QT_TRANSLATE_NOOP("dustwick::DetailChecklistModel", "Possibly related — not selected"),
     QT_TRANSLATE_NOOP("dustwick::DetailChecklistModel", "loose")},
};

const ConfidenceTexts& textsOf(Confidence confidence) {
    return *std::find_if(
        std::begin(confidenceTexts), std::end(confidenceTexts),
        [&](const ConfidenceTexts& texts) { return texts.confidence == confidence; });
}

} // namespace

DetailChecklistModel::DetailChecklistModel(AppState& state, Workspace& workspace, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_workspace(workspace), m_rows(rows()) {
    connect(&m_state, &AppState::scanChanged, this, &DetailChecklistModel::refresh);
}

void DetailChecklistModel::setSortBySize(bool bySize) {
    if (bySize == m_sortBySize)
        return;
    m_sortBySize = bySize;
    refresh();
}

std::vector<DetailChecklistModel::Row> DetailChecklistModel::rows() const {
    const std::optional<ScanResult>& scan = m_state.scan();
    if (!scan)
        return {};
    const auto section = [](const QString& title) {
        return Row{.kind = Row::Kind::section, .title = title};
    };
    const auto leftover = [&](std::size_t item) {
        return Row{.kind = Row::Kind::leftover, .item = item, .url = scan->items[item].item.url};
    };
    std::vector<Row> rows{section(tr("Application")),
                          Row{.kind = Row::Kind::bundle, .url = scan->app.bundleURL}};
    if (m_sortBySize) {
        std::vector<std::size_t> order(scan->items.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return scan->items[a].item.sizeBytes.value_or(0) >
                   scan->items[b].item.sizeBytes.value_or(0);
        });
        rows.push_back(section(tr("Leftovers — largest first")));
        for (const std::size_t item : order)
            rows.push_back(leftover(item));
        markTwins(rows);
        return rows;
    }
    for (const ConfidenceTexts& texts : confidenceTexts) {
        bool hasSection = false;
        for (std::size_t item = 0; item < scan->items.size(); ++item) {
            if (scan->items[item].item.confidence != texts.confidence)
                continue;
            if (!hasSection) {
                rows.push_back(section(tr(texts.section)));
                hasSection = true;
            }
            rows.push_back(leftover(item));
        }
    }
    markTwins(rows);
    return rows;
}

void DetailChecklistModel::markTwins(std::vector<Row>& rows) {
    std::vector<std::string> paths;
    std::vector<std::size_t> positions;
    for (std::size_t position = 0; position < rows.size(); ++position) {
        if (rows[position].kind == Row::Kind::section)
            continue;
        paths.push_back(rows[position].url.native());
        positions.push_back(position);
    }
    const std::vector<bool> twins = Unicode::normalizationTwins(paths);
    for (std::size_t index = 0; index < positions.size(); ++index)
        rows[positions[index]].hasTwin = twins[index];
}

void DetailChecklistModel::refresh() {
    std::vector<Row> rows = this->rows();
    if (rows == m_rows) {
        // The same rows: only ticks, sizes or marks may differ.
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int DetailChecklistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

Qt::ItemFlags DetailChecklistModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    if (m_rows[static_cast<std::size_t>(index.row())].kind == Row::Kind::section)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

QVariant DetailChecklistModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    if (row.kind != Row::Kind::section)
        return itemData(index, row, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case isSectionRole:
        return true;
    default:
        return {};
    }
}

QVariant DetailChecklistModel::itemData(const QModelIndex& index, const Row& row, int role) const {
    const std::optional<ScanResult>& scan = m_state.scan();
    if (!scan)
        return {};
    const bool isBundle = row.kind == Row::Kind::bundle;
    if (!isBundle && row.item >= scan->items.size())
        return {};
    const LeftoverItem* leftover = isBundle ? nullptr : &scan->items[row.item].item;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(FilePath::lastPathComponent(row.url));
    case Qt::CheckStateRole: {
        const bool isSelected = isBundle ? scan->appBundleSelected : scan->isSelected(row.url);
        return isSelected ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::DecorationRole:
        return m_workspace.icon(row.url);
    case Qt::AccessibleTextRole:
        return accessibleText(index);
    case detailRole:
        return ParentFolder::abbreviated(row.url, m_state.locations().home);
    case sizeTextRole: {
        const std::optional<std::int64_t> size =
            isBundle ? scan->appBundleSize : leftover->sizeBytes;
        if (size)
            return QString::fromStdString(FileSize::format(*size));
        return {};
    }
    case tagRole:
        if (leftover && m_sortBySize)
            return tr(textsOf(leftover->confidence).tag);
        return {};
    case isNameMatchRole:
        return leftover && !m_sortBySize && leftover->confidence == Confidence::medium;
    case loadedAgentRole:
        if (leftover && leftover->launchAgent && leftover->launchAgent->isLoaded)
            return QString::fromStdString(leftover->launchAgent->label);
        return {};
    case isSystemItemRole:
        return LeftoverCatalog::isSystemPath(row.url, m_state.locations());
    case revealPathRole:
        return QtPath::text(row.url);
    case reasonRole:
        if (leftover && leftover->rule)
            return RuleReason::text(*leftover->rule);
        return {};
    case pathBytesRole:
        if (row.hasTwin)
            return QString::fromStdString(FilePath::escapedBytes(row.url.native()));
        return {};
    default:
        return {};
    }
}

bool DetailChecklistModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    // A copy: the state tells of the change at once, and the rows are
    // looked at again then.
    const Row row = m_rows[static_cast<std::size_t>(index.row())];
    const bool selected = value.toInt() == Qt::Checked;
    if (row.kind == Row::Kind::bundle)
        m_state.setScanBundleSelected(selected);
    else
        m_state.setScanItemSelected(row.url, selected);
    return true;
}

} // namespace dustwick
