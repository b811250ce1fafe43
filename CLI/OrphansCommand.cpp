// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/CommandRegistry.h"
#include "CLI/CommandScanOptions.h"
#include "CLI/Diagnostics.h"
#include "CLI/DisplayText.h"
#include "CLI/ExitStatus.h"
#include "CLI/JsonShapes.h"
#include "CLI/PathDisplay.h"
#include "CLI/ProgressIndicator.h"
#include "CLI/TextTable.h"
#include "CLI/UnreadableNote.h"
#include "Inventory/AppInventory.h"
#include "Platform/PathOrder.h"
#include "Scan/FileSize.h"
#include "Scan/OrphanScanner.h"

#include <array>

namespace dustwick::cli {

namespace {

// The orphan list keeps what is worth a look: at least this many bytes, or
// of unknown size.
constexpr std::int64_t listedMinimumSize = 1'000'000;

// The flag --all, given without a value. Any option not in this table makes parsing fail, and run
// then answers with a usage error.
constexpr std::array<OptionSpec, 1> options{{{"--all", false}}};

// A heading of the text listing, with the confidence of the orphans listed under it.
struct Section {
    Confidence confidence;
    std::string_view title;
};

// The orphan screen's two sections.
constexpr std::array<Section, 2> sections{{
    {Confidence::medium, "No related app installed"},
    {Confidence::low, "Vendor apps still installed — often shared tooling"},
}};

class OrphansCommand final : public Command {
public:
    std::string_view name() const override { return "orphans"; }
    std::string_view summary() const override {
        return "list leftovers that no installed application claims";
    }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] orphans [--all]\n"
               "\n"
               "Lists the files and folders of the user's Library named after a bundle\n"
               "identifier that no installed application claims — usually the traces of\n"
               "applications deleted without them — largest first. \"medium\" means no\n"
               "application of the same vendor is installed, \"low\" that one is. Nothing\n"
               "is selected or moved.\n"
               "\n"
               "  --all  list every orphan; without it, only those of at least 1 MB\n"
               "         (1,000,000 bytes) or of unknown size\n"
               "\n"
               "JSON: [{\"path\", \"kind\", \"confidence\", \"sizeBytes\", \"launchAgent\",\n"
               "\"rule\"}], in result order (largest first); \"launchAgent\" and \"rule\" are\n"
               "always null.\n";
    }

    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseOptions(invocation.arguments, options);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());
        const bool listAll = parsed->has("--all");

        std::vector<LeftoverItem> orphans;
        // Where the installed bundles or the leftovers could not be read:
        // either may change what is listed.
        std::vector<std::filesystem::path> unreadable;
        {
            // The indicator writes to err, and only when standard error is a terminal. Its
            // enclosing block ends before anything is printed, so it lives only through the two
            // scans.
            ProgressIndicator progress(err, invocation.terminal.progress,
                                       "Reading installed bundles…");
            // Never stopped: no stop token.
            auto claimants = AppInventory::orphanClaimants(invocation.locations).value();
            progress.setLabel("Looking for orphaned leftovers…");
            auto found = OrphanScanner::forCurrentUser(invocation.locations)
                             .scan(claimants.items, true, commandScanOptions())
                             .value();
            orphans = std::move(found.items);
            // Unreadable places from the inventory and from the scan are merged, then sorted and
            // deduplicated, so a folder reported by both appears once in the note.
            unreadable = std::move(claimants.unreadableURLs);
            unreadable.insert(unreadable.end(), found.unreadableURLs.begin(),
                              found.unreadableURLs.end());
            unreadable = PathOrder::sortedUnique(std::move(unreadable));
        }
        if (!listAll) {
            // Only a known size below the threshold drops an item: 999,999 bytes is left out,
            // while 1,000,000 bytes and unknown sizes stay. The JSON output is filtered the same
            // way, because this happens before the branch.
            std::erase_if(orphans, [](const LeftoverItem& item) {
                return item.sizeBytes && *item.sizeBytes < listedMinimumSize;
            });
        }

        if (invocation.json) {
            // The JSON array keeps the scanner's order and carries no note about unreadable
            // places.
            auto document = JsonShapes::Json::array();
            for (const auto& item : orphans)
                document.push_back(JsonShapes::leftover(item));
            JsonShapes::print(out, document);
            return ExitStatus::success;
        }

        const TextStyle style(invocation.terminal.colour);
        out << style.apply(Tone::heading, "Orphaned leftovers") << '\n';
        std::string explanation =
            "Files keyed by bundle identifiers that no installed app claims — usually "
            "traces of uninstalled apps.";
        if (!listAll)
            explanation += " Entries under 1 MB are left out (--all lists them).";
        // The explanation is wrapped at 80 columns and each line is styled on its own, so a style
        // never spans a line break.
        for (const auto& line : DisplayText::wrapped(explanation, 80))
            out << style.apply(Tone::secondary, line) << '\n';
        const auto& home = invocation.locations.home;
        // The unreadable note is printed before the check for an empty list, so it appears even
        // when nothing is listed.
        UnreadableNote::print(out, style, unreadable, home);
        if (orphans.empty()) {
            out << '\n'
                << style.apply(Tone::good, "No orphaned leftovers.")
                << " Every bundle-identifier-keyed file belongs to an installed app.\n";
            return ExitStatus::success;
        }

        TextTable table({{"", TextTable::Align::right},
                         {"", TextTable::Align::left, TextTable::Shorten::inMiddle, 20}},
                        false, 2);
        std::vector<std::filesystem::path> paths;
        for (const auto& item : orphans)
            paths.push_back(item.url);
        // Computed once over every listed path and indexed like orphans, which is why the loop
        // below walks indexes instead of items.
        const std::vector<std::string> shownPaths = PathDisplay::distinguishable(paths, home);
        // Sections print in this order, medium before low. Each section walks the whole list, so
        // items keep the scanner's order within a section.
        for (const auto& section : sections) {
            bool first = true;
            for (std::size_t index = 0; index < orphans.size(); ++index) {
                const auto& item = orphans[index];
                if (item.confidence != section.confidence)
                    continue;
                // The heading is added only when the first matching item arrives, so a section
                // with no items gets no heading.
                if (first)
                    table.addSection(std::string(section.title));
                first = false;
                table.addRow(
                    {{item.sizeBytes ? FileSize::format(*item.sizeBytes) : "", Tone::secondary},
                     shownPaths[index]});
            }
        }
        out << '\n';
        table.print(out, style);

        std::int64_t total = 0;
        bool anyUnknown = false;
        for (const auto& item : orphans) {
            // Unknown sizes add nothing to the total but turn on the "≥" prefix, since the true
            // total is at least the known sum. An item of 3,000,000 bytes plus one of unknown size
            // prints "2 items · ≥ " followed by the formatted 3,000,000.
            total += item.sizeBytes.value_or(0);
            anyUnknown = anyUnknown || !item.sizeBytes;
        }
        out << '\n'
            << orphans.size() << (orphans.size() == 1 ? " item · " : " items · ")
            << (anyUnknown ? "≥ " : "") << FileSize::format(total) << '\n';
        return ExitStatus::success;
    }
};

} // namespace

// Each call returns a new command object. The class has no fields, so nothing carries over between
// runs.
std::unique_ptr<Command> makeOrphansCommand() {
    return std::make_unique<OrphansCommand>();
}

} // namespace dustwick::cli
