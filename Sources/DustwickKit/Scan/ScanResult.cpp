// SPDX-License-Identifier: MIT
#include "Scan/ScanResult.h"

#include "Inventory/SensitiveApps.h"
#include "Model/Hashing.h"
#include "Platform/FilePath.h"
#include "Scan/Preselection.h"

#include <algorithm>
#include <utility>

namespace dustwick {
namespace {

// Confident means any confidence other than low; the confident-set methods touch only such rows.
bool isConfident(const SelectableItem& row) {
    return row.item.confidence != Confidence::low;
}

} // namespace

ScanResult ScanResult::make(const InstalledApp& app, const AppFootprint& footprint,
                            bool isAppRunning, std::optional<std::string> caskToken) {
    ScanResult result;
    result.app = app;
    // The bundle starts selected regardless of how the leftovers are preselected.
    result.appBundleSelected = true;
    result.appBundleSize = footprint.bundleSize();
    // Chat history must be known before the rows are built, because the preselection rule reads
    // it.
    result.holdsChatHistory = SensitiveApps::holdsChatHistory(app.bundleID);
    result.items = Preselection::selectableItems(footprint.items(), result.holdsChatHistory);
    result.isAppRunning = isAppRunning;
    result.caskToken = std::move(caskToken);
    result.unreadableURLs = footprint.unreadableURLs();
    return result;
}

AppFootprint ScanResult::footprint() const {
    std::vector<LeftoverItem> leftovers;
    leftovers.reserve(items.size());
    for (const SelectableItem& row : items)
        leftovers.push_back(row.item);
    // Every row goes in, selected or not, in order; the trailing false gives the complete rather
    // than bundle-only footprint.
    return AppFootprint(appBundleSize, std::move(leftovers), unreadableURLs, false);
}

std::optional<std::filesystem::path> ScanResult::bundleContainer() const {
    const std::string bundle = FilePath::standardized(app.bundleURL).native();
    for (const SelectableItem& row : items) {
        // An unselected leftover does not move, so it cannot carry the bundle.
        if (!row.isSelected)
            continue;
        const std::string folder = FilePath::standardized(row.id()).native();
        // The root already ends in "/", and adding another would never match. Leftover ".../Acme"
        // gives ".../Acme/", which starts ".../Acme/Acme.app" but not ".../AcmeHelper.app"; the
        // size test keeps a leftover equal to the bundle from counting.
        const std::string prefix = folder == "/" ? folder : folder + "/";
        if (bundle.size() > prefix.size() && bundle.starts_with(prefix))
            return row.id();
    }
    return std::nullopt;
}

std::int64_t ScanResult::selectedSize() const {
    // A contained bundle is already inside its leftover's size and is not added twice; an
    // unmeasured bundle adds 0.
    const bool bundleCounts = appBundleSelected && !bundleContainer();
    std::int64_t total = bundleCounts ? appBundleSize.value_or(0) : 0;
    for (const SelectableItem& row : items) {
        if (row.isSelected)
            total += row.item.sizeBytes.value_or(0);
    }
    return total;
}

std::size_t ScanResult::selectedCount() const {
    const auto selected = std::count_if(items.begin(), items.end(),
                                        [](const SelectableItem& row) { return row.isSelected; });
    // The same rule as `selectedSize`: a contained bundle moves with its leftover and is not an
    // extra item.
    const bool bundleCounts = appBundleSelected && !bundleContainer();
    return static_cast<std::size_t>(selected) + (bundleCounts ? 1 : 0);
}

bool ScanResult::isSelected(const std::filesystem::path& url) const {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const SelectableItem& row) { return row.id() == url; });
    // Only the first row at that path is consulted; later duplicates are ignored.
    return found != items.end() && found->isSelected;
}

void ScanResult::setSelected(const std::filesystem::path& url, bool selected) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const SelectableItem& row) { return row.id() == url; });
    if (found != items.end())
        found->isSelected = selected;
}

bool ScanResult::isConfidentSetSelected() const {
    return appBundleSelected &&
           std::all_of(items.begin(), items.end(), [](const SelectableItem& row) {
               // Low rows pass whatever their mark, so an unchecked low item leaves the confident
               // set selected.
               return !isConfident(row) || row.isSelected;
           });
}

void ScanResult::setConfidentSetSelected(bool selected) {
    appBundleSelected = selected;
    for (SelectableItem& row : items) {
        // Low rows keep their marks, while chat-data rows above low are set with the rest,
        // overriding the preselection.
        if (isConfident(row))
            row.isSelected = selected;
    }
}

bool ScanResult::isEverythingSelected() const {
    // Unlike the confident set, low rows must be selected too.
    return appBundleSelected &&
           std::all_of(items.begin(), items.end(),
                       [](const SelectableItem& row) { return row.isSelected; });
}

void ScanResult::setEverythingSelected(bool selected) {
    appBundleSelected = selected;
    for (SelectableItem& row : items)
        row.isSelected = selected;
}

} // namespace dustwick

std::size_t
std::hash<dustwick::ScanResult>::operator()(const dustwick::ScanResult& result) const noexcept {
    // All eight fields that the defaulted == compares are combined, so equal results hash equally;
    // the vectors are folded element by element.
    std::size_t seed = 0;
    dustwick::hashCombine(seed, result.app);
    dustwick::hashCombine(seed, result.appBundleSelected);
    dustwick::hashCombine(seed, result.appBundleSize);
    dustwick::hashCombineRange(seed, result.items);
    dustwick::hashCombine(seed, result.isAppRunning);
    dustwick::hashCombine(seed, result.caskToken);
    dustwick::hashCombine(seed, result.holdsChatHistory);
    dustwick::hashCombineRange(seed, result.unreadableURLs);
    return seed;
}
