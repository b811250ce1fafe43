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

// Wires the selection's signals to redraws: a ticked leftover is found by its URL in `m_itemOfURL`
// and only its row is redrawn, a ticked bundle redraws item 0, and a change to every mark goes to
// the base model. The closing `follow()` builds the first rows from whatever scan the state
// already holds.
DetailChecklistModel::DetailChecklistModel(AppState& state, Workspace& workspace, QObject* parent)
    : ChecklistModel(parent), m_state(state), m_workspace(workspace) {
    SelectionState& selection = state.selection();
    connect(&selection, &SelectionState::scanChanged, this, &DetailChecklistModel::follow);
    connect(&selection, &SelectionState::leftoverMarked, this,
            [this](const std::filesystem::path& url) {
                // A URL that is not in the current scan's map is ignored, so nothing is redrawn
                // for it.
                if (const auto found = m_itemOfURL.find(url); found != m_itemOfURL.end())
                    itemsMarked(found->second, found->second);
            });
    connect(&selection, &SelectionState::bundleMarked, this, [this] { itemsMarked(0, 0); });
    connect(&selection, &SelectionState::everyMarkChanged, this,
            &DetailChecklistModel::everyMarkChanged);
    follow();
}

// Returning early when the order is unchanged avoids resetting the model for nothing.
void DetailChecklistModel::setSortBySize(bool bySize) {
    if (bySize == m_sortBySize)
        return;
    m_sortBySize = bySize;
    replaceRows();
}

// Item 0 is the bundle and item n is leftover n − 1; for example, item 3 reads `scan.items[2]`.
// `item` must not exceed the number of leftovers.
std::filesystem::path DetailChecklistModel::urlOf(const ScanResult& scan, std::size_t item) const {
    return item == 0 ? scan.app.bundleURL : scan.items[item - 1].item.url;
}

void DetailChecklistModel::follow() {
    m_itemOfURL.clear();
    m_twins.clear();
    if (const std::optional<ScanResult>& scan = m_state.scan()) {
        std::vector<std::string> paths;
        // The `<=` takes in the bundle plus each leftover, so there are items.size() + 1 paths and
        // `m_twins` lines up with item numbers.
        for (std::size_t item = 0; item <= scan->items.size(); ++item) {
            std::filesystem::path url = urlOf(*scan, item);
            paths.push_back(url.native());
            m_itemOfURL.emplace(std::move(url), item);
        }
        m_twins = Unicode::normalizationTwins(paths);
    }
    // Runs even when there is no scan, so the model is reset to the empty rows that `rows()`
    // returns in that case.
    replaceRows();
}

std::vector<ChecklistModel::Row> DetailChecklistModel::rows() const {
    const std::optional<ScanResult>& scan = m_state.scan();
    if (!scan)
        return {};
    std::vector<Row> rows{section(tr("Application")), itemRow(0)};
    if (m_sortBySize) {
        // Sorts leftover positions by size, largest first, with a missing size counting as 0. The
        // sort is stable, so equal sizes keep the scan's order; for example, sizes {10, none, 30}
        // give the order 2, 0, 1 and so the rows for items 3, 1, 2.
        std::vector<std::size_t> order(scan->items.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return scan->items[a].item.sizeBytes.value_or(0) >
                   scan->items[b].item.sizeBytes.value_or(0);
        });
        rows.push_back(section(tr("Leftovers — largest first")));
        for (const std::size_t leftover : order)
            rows.push_back(itemRow(leftover + 1));
        return rows;
    }
    // Walks the table from the highest confidence to the lowest. Each pass goes over every
    // leftover and keeps the scan's order within a section, and a section title is added only at
    // its first match, so a confidence with no leftovers gets no section.
    for (const ConfidenceTexts& texts : confidenceTexts) {
        bool hasSection = false;
        for (std::size_t leftover = 0; leftover < scan->items.size(); ++leftover) {
            if (scan->items[leftover].item.confidence != texts.confidence)
                continue;
            if (!hasSection) {
                rows.push_back(section(tr(texts.section)));
                hasSection = true;
            }
            rows.push_back(itemRow(leftover + 1));
        }
    }
    return rows;
}

QVariant DetailChecklistModel::itemData(const QModelIndex& index, std::size_t item,
                                        int role) const {
    const std::optional<ScanResult>& scan = m_state.scan();
    // Returns an empty value when there is no scan or the item lies past the last leftover.
    if (!scan || item > scan->items.size())
        return {};
    const bool isBundle = item == 0;
    // `leftover` is null for the bundle, which is why the tag, name-match, agent and reason roles
    // below give the bundle nothing.
    const LeftoverItem* leftover = isBundle ? nullptr : &scan->items[item - 1].item;
    const std::filesystem::path& url = isBundle ? scan->app.bundleURL : leftover->url;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(FilePath::lastPathComponent(url));
    case Qt::CheckStateRole: {
        // The bundle's tick is its own flag in the scan, while a leftover's tick is looked up by
        // its URL.
        const bool isSelected = isBundle ? scan->appBundleSelected : scan->isSelected(url);
        return isSelected ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::DecorationRole:
        return m_workspace.icon(url);
    case Qt::AccessibleTextRole:
        return accessibleText(index);
    case detailRole:
        return ParentFolder::abbreviated(url, m_state.locations().home);
    case sizeTextRole: {
        const std::optional<std::int64_t> size =
            isBundle ? scan->appBundleSize : leftover->sizeBytes;
        if (size)
            return QString::fromStdString(FileSize::format(*size));
        return {};
    }
    case tagRole:
        // The tag appears only when listed by size, because in the grouped order the section title
        // already names the confidence.
        if (leftover && m_sortBySize)
            return tr(textsOf(leftover->confidence).tag);
        return {};
    case isNameMatchRole:
        // Only in the grouped order are medium-confidence leftovers flagged as matched by name.
        return leftover && !m_sortBySize && leftover->confidence == Confidence::medium;
    case loadedAgentRole:
        if (leftover && leftover->launchAgent && leftover->launchAgent->isLoaded)
            return QString::fromStdString(leftover->launchAgent->label);
        return {};
    case isSystemItemRole:
        return m_state.selection().isSystemItem(url);
    case revealPathRole:
        return QtPath::text(url);
    case reasonRole:
        if (leftover && leftover->rule)
            return RuleReason::text(*leftover->rule);
        return {};
    case pathBytesRole:
        // The escaped bytes are shown only for a URL that has a normalization twin, so two entries
        // that look identical can be told apart.
        if (item < m_twins.size() && m_twins[item])
            return QString::fromStdString(FilePath::escapedBytes(url.native()));
        return {};
    default:
        return {};
    }
}

// Writes the tick to the state and changes nothing here; the row is redrawn only through the
// selection signals connected in the constructor.
void DetailChecklistModel::markItem(std::size_t item, bool selected) {
    const std::optional<ScanResult>& scan = m_state.scan();
    if (!scan)
        return;
    if (item == 0)
        m_state.setScanBundleSelected(selected);
    else
        m_state.setScanItemSelected(urlOf(*scan, item), selected);
}

} // namespace dustwick
