// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/ExitStatus.h"
#include "CLI/JsonShapes.h"
#include "CLI/ProgressIndicator.h"
#include "CLI/TextTable.h"
#include "CLI/UnreadableNote.h"
#include "Inventory/AppInventory.h"

namespace dustwick::cli {

namespace {

// Joins with ", " and gives an empty string for no names: {"A", "B"} becomes "A, B".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

// Reads the identities the orphan scan counts as installed, with a progress indicator on err, then
// prints them as JSON or as a headed table.
class ClaimantsCommand final : public Command {
public:
    std::string_view name() const override { return "claimants"; }
    std::string_view summary() const override {
        return "list every identity the orphan scan treats as installed";
    }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] claimants\n"
               "\n"
               "Lists every identity that the orphan scan treats as installed: the\n"
               "applications in /Applications, ~/Applications and /System/Applications\n"
               "(Apple's included), the bundles nested in them, the plug-ins in the\n"
               "Library folders, and the applications that hold the programs of launch\n"
               "agents and daemons. In that order; duplicates are kept.\n"
               "\n"
               "JSON: [{\"bundleID\", \"name\", \"altNames\"}], in result order.\n";
    }

    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseOptions(invocation.arguments);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());

        Findings<AppIdentity> found;
        {
            // The indicator's block closes once the inventory is read, before anything is written
            // to out.
            ProgressIndicator progress(err, invocation.terminal.progress,
                                       "Reading installed bundles…");
            // Never stopped: no stop token.
            found = AppInventory::orphanClaimants(invocation.locations).value();
        }
        const auto& claimants = found.items;

        // The JSON array keeps the result's order, duplicates included, and leaves out the
        // unreadable locations, which only the text output reports.
        if (invocation.json) {
            auto document = JsonShapes::Json::array();
            for (const auto& identity : claimants)
                document.push_back(JsonShapes::identity(identity));
            JsonShapes::print(out, document);
            return ExitStatus::success;
        }

        const TextStyle style(invocation.terminal.colour);
        // Printed before the empty check, so unreadable locations are reported even when there are
        // no identities.
        UnreadableNote::print(out, style, found.unreadableURLs, invocation.locations.home);
        if (claimants.empty()) {
            out << style.apply(Tone::secondary, "No installed identities.") << '\n';
            return ExitStatus::success;
        }
        TextTable table(
            {{"Bundle identifier", TextTable::Align::left, TextTable::Shorten::atEnd, 20},
             {"Name", TextTable::Align::left, TextTable::Shorten::atEnd, 12},
             {"Other names", TextTable::Align::left, TextTable::Shorten::atEnd, 12}});
        // The other names are joined into one cell, shown in the secondary tone.
        for (const auto& identity : claimants)
            table.addRow(
                {identity.bundleID, identity.name, {joined(identity.altNames), Tone::secondary}});
        table.print(out, style);
        // One claimant gives "1 identity"; three give "3 identities".
        const std::string count = std::to_string(claimants.size()) +
                                  (claimants.size() == 1 ? " identity" : " identities");
        out << style.apply(Tone::secondary, count + " (duplicates kept)") << '\n';
        return ExitStatus::success;
    }
};

} // namespace

// Called by CommandRegistry::standard, which adds it in fourth place.
std::unique_ptr<Command> makeClaimantsCommand() {
    return std::make_unique<ClaimantsCommand>();
}

} // namespace dustwick::cli
