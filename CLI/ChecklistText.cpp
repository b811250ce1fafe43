// SPDX-License-Identifier: MIT
#include "CLI/ChecklistText.h"

#include "CLI/DisplayText.h"
#include "CLI/PathDisplay.h"
#include "CLI/TextTable.h"
#include "CLI/UnreadableNote.h"
#include "Scan/FileSize.h"
#include "Scan/LeftoverCatalog.h"

#include <algorithm>
#include <array>

namespace dustwick::cli::ChecklistText {

namespace {

std::string sizeText(const std::optional<std::int64_t>& size) {
    return size ? FileSize::format(*size) : std::string();
}

struct Group {
    Confidence confidence;
    std::string_view title;
};

// The checklist's sections, highest confidence first.
constexpr std::array<Group, 4> groups{{
    {Confidence::certain, "Leftovers — certain"},
    {Confidence::high, "Leftovers — high confidence"},
    {Confidence::medium, "Leftovers — check these"},
    {Confidence::low, "Possibly related — not selected"},
}};

} // namespace

void print(const ScanResult& result, const Locations& locations, const TextStyle& style,
           std::ostream& out) {
    const auto footprint = result.footprint();
    const auto& home = locations.home;
    const auto& app = result.app;
    out << style.apply(Tone::heading, DisplayText::printable(app.name));
    if (app.version)
        out << "  " << style.apply(Tone::secondary, DisplayText::printable(*app.version));
    out << '\n' << style.apply(Tone::secondary, DisplayText::printable(app.bundleID)) << '\n';

    const bool hasSystemItems =
        std::any_of(result.items.begin(), result.items.end(), [&](const auto& row) {
            return LeftoverCatalog::isSystemPath(row.item.url, locations);
        });
    const auto note = [&](Tone tone, const std::string& text) {
        for (const auto& line : DisplayText::wrapped(text, 80))
            out << style.apply(tone, line) << '\n';
    };
    if (footprint.isIncomplete())
        note(Tone::caution, "Some locations couldn\u2019t be read. Sizes shown are a minimum.");
    UnreadableNote::printLocations(out, style, footprint.unreadableURLs(), home);
    if (result.holdsChatHistory)
        note(Tone::danger, "This app keeps chat history on this Mac. Its data folders start "
                           "unselected — back them up first if you may ever need them.");
    if (result.caskToken) {
        // The command on a line of its own, never wrapped, to be copied.
        note(Tone::secondary, "Installed via Homebrew — after removal, clear its records:");
        out << "  brew uninstall --cask " << DisplayText::printable(*result.caskToken) << '\n';
    }
    if (hasSystemItems)
        note(Tone::secondary,
             "System-level items (marked “system”) are removed through the Dustwick helper.");
    out << '\n';

    TextTable table({{"", TextTable::Align::left},
                     {"", TextTable::Align::left, TextTable::Shorten::inMiddle, 20, 3},
                     {"", TextTable::Align::left},
                     {"", TextTable::Align::right}},
                    false, 2);
    const auto mark = [](bool selected) {
        return selected ? TextTable::Cell("[x]") : TextTable::Cell("[ ]", Tone::secondary);
    };
    table.addSection("Application");
    table.addRow({mark(result.appBundleSelected),
                  PathDisplay::abbreviated(app.bundleURL, home),
                  "",
                  {sizeText(result.appBundleSize), Tone::secondary}});
    for (const auto& group : groups) {
        bool first = true;
        for (const auto& row : result.items) {
            if (row.item.confidence != group.confidence)
                continue;
            if (first)
                table.addSection(std::string(group.title));
            first = false;
            TextTable::Cell remark;
            if (row.item.launchAgent && row.item.launchAgent->isLoaded)
                remark = {"loaded", Tone::caution};
            else if (LeftoverCatalog::isSystemPath(row.item.url, locations))
                remark = {"system", Tone::secondary};
            table.addRow({mark(row.isSelected),
                          PathDisplay::abbreviated(row.item.url, home),
                          remark,
                          {sizeText(row.item.sizeBytes), Tone::secondary}});
        }
    }
    table.print(out, style);
    out << '\n';

    const std::string minimum = footprint.isIncomplete() ? "≥ " : "";
    const auto count = result.selectedCount();
    out << "Selected: " << count << (count == 1 ? " item" : " items") << " · " << minimum
        << FileSize::format(result.selectedSize()) << style.apply(Tone::secondary, "   Total: ")
        << style.apply(Tone::secondary, footprint.formattedSize()) << '\n';
}

} // namespace dustwick::cli::ChecklistText
