// SPDX-License-Identifier: MIT
#include "App/State/SelectionState.h"

#include "Scan/LeftoverCatalog.h"

namespace dustwick {

SelectionState::SelectionState(Locations locations, QObject* parent)
    : QObject(parent), m_locations(std::move(locations)) {}

bool SelectionState::setSelection(Selection selection) {
    // Reselecting the current selection emits nothing and answers false, so the caller does not
    // restart the work that follows a new selection.
    if (selection == m_selection)
        return false;
    m_selection = std::move(selection);
    Q_EMIT selectionChanged();
    return true;
}

void SelectionState::setScan(std::optional<ScanResult> scan) {
    m_scan = std::move(scan);
    // Cleared before recomputing, so a scan of none leaves no system items from the previous scan.
    m_systemItems.clear();
    m_hasSystemLeftovers = false;
    if (m_scan) {
        for (const SelectableItem& row : m_scan->items) {
            if (LeftoverCatalog::isSystemPath(row.item.url, m_locations))
                m_systemItems.insert(row.item.url);
        }
        // Taken before the bundle is added, so it covers leftovers only: a bundle in the system's
        // Library with no such leftovers gives isSystemItem(bundle) true but hasSystemItems false.
        m_hasSystemLeftovers = !m_systemItems.empty();
        if (LeftoverCatalog::isSystemPath(m_scan->app.bundleURL, m_locations))
            m_systemItems.insert(m_scan->app.bundleURL);
    }
    // Emitted for a scan of none too, so views clear themselves.
    Q_EMIT scanChanged();
}

void SelectionState::markRunning() {
    // Without a scan there is nothing to mark and no signal is sent; the check-mark setters below
    // follow the same rule.
    if (!m_scan)
        return;
    m_scan->isAppRunning = true;
    Q_EMIT runningMarked();
}

void SelectionState::setIsScanning(bool scanning) {
    if (scanning == m_isScanning)
        return;
    m_isScanning = scanning;
    Q_EMIT isScanningChanged();
}

void SelectionState::setItemSelected(const std::filesystem::path& url, bool selected) {
    if (!m_scan)
        return;
    m_scan->setSelected(url, selected);
    // Names the one leftover so a view can redraw its row alone.
    Q_EMIT leftoverMarked(url);
}

void SelectionState::setBundleSelected(bool selected) {
    if (!m_scan)
        return;
    m_scan->appBundleSelected = selected;
    Q_EMIT bundleMarked();
}

void SelectionState::setConfidentSetSelected(bool selected) {
    if (!m_scan)
        return;
    m_scan->setConfidentSetSelected(selected);
    // One signal for all marks, since the confident set can change any number of them at once.
    Q_EMIT everyMarkChanged();
}

void SelectionState::setEverythingSelected(bool selected) {
    if (!m_scan)
        return;
    m_scan->setEverythingSelected(selected);
    Q_EMIT everyMarkChanged();
}

} // namespace dustwick
