// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/Selection.h"
#include "Platform/Locations.h"
#include "Scan/ScanResult.h"

#include <QObject>
#include <filesystem>
#include <optional>
#include <unordered_set>

namespace dustwick {

// The sidebar's selection and the scan of the selected application, with
// what the window shows of the scan computed once per scan rather than per
// drawing: which items lie in the system's Library (removed through the
// daemon).
//
// The marks change one by one as the user ticks them, so each change has a
// signal as small as it is: one leftover, the bundle, or every mark at once
// (the confident set, everything). `scanChanged` means a new scan or none.
class SelectionState : public QObject {
    Q_OBJECT

public:
    // `locations` tells the system's Library from the user's.
    explicit SelectionState(Locations locations, QObject* parent = nullptr);

    const Selection& selection() const { return m_selection; }
    // Whether it changed; the caller starts what follows a new selection.
    bool setSelection(Selection selection);

    // The scan of the selected application; none while it runs, and while a
    // screen or nothing is selected.
    const std::optional<ScanResult>& scan() const { return m_scan; }
    void setScan(std::optional<ScanResult> scan);
    // The scan's application marked running (the running refusal found it
    // so); the marks stay as the user left them.
    void markRunning();

    // The application's scan is running.
    bool isScanning() const { return m_isScanning; }
    void setIsScanning(bool scanning);

    // Whether `url`, the bundle's or a leftover's, lies in the system's
    // Library; and whether any leftover of the scan does.
    bool isSystemItem(const std::filesystem::path& url) const {
        return m_systemItems.contains(url);
    }
    bool hasSystemItems() const { return m_hasSystemLeftovers; }

    // The check marks (ScanResult's selection rules); nothing without a scan.
    void setItemSelected(const std::filesystem::path& url, bool selected);
    void setBundleSelected(bool selected);
    void setConfidentSetSelected(bool selected);
    void setEverythingSelected(bool selected);

Q_SIGNALS:
    void selectionChanged();
    void scanChanged();
    void isScanningChanged();
    void runningMarked();
    void leftoverMarked(const std::filesystem::path& url);
    void bundleMarked();
    void everyMarkChanged();

private:
    Locations m_locations;
    Selection m_selection;
    std::optional<ScanResult> m_scan;
    bool m_isScanning = false;
    std::unordered_set<std::filesystem::path> m_systemItems;
    bool m_hasSystemLeftovers = false;
};

} // namespace dustwick
