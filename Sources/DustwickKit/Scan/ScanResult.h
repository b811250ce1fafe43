// SPDX-License-Identifier: MIT
#pragma once

#include "Model/InstalledApp.h"
#include "Model/SelectableItem.h"
#include "Scan/AppFootprint.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustwick {

// The scan of one application as its checklist shows it: the bundle and the
// leftovers with their check marks, and what the screen says about them.
// A plain value; the front ends change the marks through the selection
// rules below.
struct ScanResult {
    InstalledApp app;
    bool appBundleSelected = true;
    std::optional<std::int64_t> appBundleSize; // none when not measured or moved away
    std::vector<SelectableItem> items;         // in the footprint's order
    bool isAppRunning = false;
    std::optional<std::string> caskToken; // the Homebrew cask, when installed as one
    bool holdsChatHistory = false;
    std::vector<std::filesystem::path> unreadableURLs; // sizes are then a minimum

    // The result of a fresh scan: the bundle selected, the leftovers marked
    // by the preselection rule (`Preselection`), chat history looked up
    // (`SensitiveApps`), sizes and unreadable locations from `footprint`.
    [[nodiscard]] static ScanResult make(const InstalledApp& app, const AppFootprint& footprint,
                                         bool isAppRunning, std::optional<std::string> caskToken);

    // The bundle size, every leftover (selected or not) and the unreadable
    // locations, as a complete (not bundle-only) footprint.
    [[nodiscard]] AppFootprint footprint() const;

    // The first selected leftover whose folder holds the bundle (an
    // application installed inside one of its own leftovers, such as its
    // Application Support folder): its path, standardized, followed by "/"
    // starts the bundle's standardized path. Nothing when there is none.
    // Such a bundle moves with that leftover, and is counted in it.
    [[nodiscard]] std::optional<std::filesystem::path> bundleContainer() const;

    // The sizes of the selected leftovers (unknown ones add nothing), plus
    // the bundle's (none adds nothing) when the bundle is selected and has
    // no `bundleContainer`, whose size already holds it.
    [[nodiscard]] std::int64_t selectedSize() const;

    // The selected leftovers, plus one for the bundle when selected and
    // without a `bundleContainer`: the number of items that move.
    [[nodiscard]] std::size_t selectedCount() const;

    // The mark of the first leftover at `url`; false when there is none.
    [[nodiscard]] bool isSelected(const std::filesystem::path& url) const;
    // Sets the mark of the first leftover at `url`; nothing when there is none.
    void setSelected(const std::filesystem::path& url, bool selected);

    // The confident set: the bundle and every leftover above `low`. Selected
    // when all of them are (`low` ones do not matter); setting it marks them
    // all, chat data included, and leaves the `low` ones as they were.
    [[nodiscard]] bool isConfidentSetSelected() const;
    void setConfidentSetSelected(bool selected);

    // The bundle and every leftover.
    [[nodiscard]] bool isEverythingSelected() const;
    void setEverythingSelected(bool selected);

    friend bool operator==(const ScanResult&, const ScanResult&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::ScanResult> {
    [[nodiscard]] std::size_t operator()(const dustwick::ScanResult& result) const noexcept;
};
