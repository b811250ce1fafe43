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

// An unknown size becomes an empty string, so its cell stays blank instead of reading 0.
std::string sizeText(const std::optional<std::int64_t>& size) {
    return size ? FileSize::format(*size) : std::string();
}

// One section of the checklist: the confidence whose items it holds and the heading printed above
// them.
struct Group {
    Confidence confidence;
    std::string_view title;
};

// Where an added item's rule is printed: under its path, past the table's
// indent and the mark.
constexpr std::size_t ruleIndent = 7;

// The checklist's sections, highest confidence first.
constexpr std::array<Group, 4> groups{{
    {Confidence::certain, "Leftovers — certain"},
    {Confidence::high, "Leftovers — high confidence"},
    {Confidence::medium, "Leftovers — check these"},
    {Confidence::low, "Possibly related — not selected"},
}};

// Each extended rule that added an item of `result`, in the rules' order,
// with the reason it gives: the legend of the rule names beside the items.
void printRules(const ScanResult& result, const TextStyle& style, std::ostream& out) {
    // Walking allExtendedRules rather than the items keeps the legend in the rules' order, and
    // lists each rule once however many items it added.
    std::vector<ExtendedRule> used;
    for (const ExtendedRule rule : allExtendedRules) {
        if (std::any_of(result.items.begin(), result.items.end(),
                        [&](const auto& row) { return row.item.rule == rule; }))
            used.push_back(rule);
    }
    if (used.empty())
        return;
    // The longest rule name sets the column where every reason starts.
    std::size_t nameWidth = 0;
    for (const ExtendedRule rule : used)
        nameWidth = std::max(nameWidth, rawValue(rule).size());
    // The reasons wrap beside the names, within the table's 80 columns.
    constexpr std::size_t indent = 2;
    constexpr std::size_t gap = 2;
    // With a longest name of 14 characters, the reasons wrap at 80 - 2 - 14 - 2 = 62 columns.
    const std::size_t reasonWidth = 80 - indent - nameWidth - gap;
    out << "Found by the extended rules:\n";
    for (const ExtendedRule rule : used) {
        const std::string_view name = rawValue(rule);
        bool first = true;
        for (const auto& line : DisplayText::wrapped(reason(rule), reasonWidth)) {
            out << std::string(indent, ' ')
                << (first ? style.apply(Tone::secondary, std::string(name)) : std::string())
                << std::string((first ? nameWidth - name.size() : nameWidth) + gap, ' ') << line
                << '\n';
            first = false;
        }
    }
    out << '\n';
}

} // namespace

// Prints in a fixed order: the header, the notes, the table, the rule legend, then the
// selected-count line.
void print(const ScanResult& result, const Locations& locations, const TextStyle& style,
           std::ostream& out) {
    const auto footprint = result.footprint();
    const auto& home = locations.home;
    const auto& app = result.app;
    out << style.apply(Tone::heading, DisplayText::printable(app.name));
    if (app.version)
        out << "  " << style.apply(Tone::secondary, DisplayText::printable(*app.version));
    out << '\n' << style.apply(Tone::secondary, DisplayText::printable(app.bundleID)) << '\n';

    // True when any item lies under the system locations; it decides whether the note about the
    // helper is printed.
    const bool hasSystemItems =
        std::any_of(result.items.begin(), result.items.end(), [&](const auto& row) {
            return LeftoverCatalog::isSystemPath(row.item.url, locations);
        });
    // Wraps a note to 80 columns and styles each line on its own, so no line depends on styling
    // carried over from the one before.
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
        // The cask token is passed through DisplayText::printable before it goes into the command
        // line.
        out << "  brew uninstall --cask " << DisplayText::printable(*result.caskToken) << '\n';
    }
    if (hasSystemItems)
        note(Tone::secondary,
             "System-level items (marked “system”) are removed through the Dustwick helper.");
    out << '\n';

    // Every path of the checklist, the bundle's first, as shown.
    std::vector<std::filesystem::path> paths{app.bundleURL};
    for (const auto& row : result.items)
        paths.push_back(row.item.url);
    // The bundle comes first in paths, so shownPaths[index + 1] is the shown form of
    // result.items[index]; all paths are made distinguishable together, against each other.
    const std::vector<std::string> shownPaths = PathDisplay::distinguishable(paths, home);

    // Four untitled columns: the mark, the path shortened in the middle, the remark, and the size
    // right-aligned.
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
                  shownPaths.front(),
                  "",
                  {sizeText(result.appBundleSize), Tone::secondary}});
    // Each group scans every item and takes only those of its confidence, so items keep the
    // result's order within a section, and a group with no items gets no heading.
    for (const auto& group : groups) {
        bool first = true;
        for (std::size_t index = 0; index < result.items.size(); ++index) {
            const auto& row = result.items[index];
            if (row.item.confidence != group.confidence)
                continue;
            if (first)
                table.addSection(std::string(group.title));
            first = false;
            TextTable::Cell remark;
            // A loaded launch agent takes the remark before the system check, so a loaded system
            // agent shows only "loaded".
            if (row.item.launchAgent && row.item.launchAgent->isLoaded)
                remark = {"loaded", Tone::caution};
            else if (LeftoverCatalog::isSystemPath(row.item.url, locations))
                remark = {"system", Tone::secondary};
            table.addRow({mark(row.isSelected),
                          shownPaths[index + 1],
                          remark,
                          {sizeText(row.item.sizeBytes), Tone::secondary}});
            // The rule of an added item on a line of its own under the path:
            // it takes no room from the columns, so that the other items'
            // lines read exactly as without it.
            if (row.item.rule)
                table.addSection("\u21b3 " + std::string(rawValue(*row.item.rule)), ruleIndent,
                                 Tone::secondary);
        }
    }
    table.print(out, style);
    out << '\n';
    printRules(result, style, out);

    // The selected size gets "≥ " whenever the footprint is incomplete; the total is the
    // footprint's own formatted size.
    const std::string minimum = footprint.isIncomplete() ? "≥ " : "";
    const auto count = result.selectedCount();
    out << "Selected: " << count << (count == 1 ? " item" : " items") << " · " << minimum
        << FileSize::format(result.selectedSize()) << style.apply(Tone::secondary, "   Total: ")
        << style.apply(Tone::secondary, footprint.formattedSize()) << '\n';
}

} // namespace dustwick::cli::ChecklistText
