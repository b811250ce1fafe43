// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/ArgumentPath.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/DisplayText.h"
#include "CLI/ExitStatus.h"
#include "CLI/JournalEntry.h"
#include "CLI/JsonShapes.h"
#include "CLI/PathDisplay.h"
#include "CLI/TextTable.h"
#include "Remove/RemovalRecord.h"
#include "Remove/Trasher.h"

#include <system_error>

namespace dustwick::cli {

namespace {

namespace fs = std::filesystem;

// trashOne sets exactly one of `trashed` and `error` in each outcome.
struct TrashOutcome {
    std::string path; // as the user named it, made absolute, without trailing slashes
    std::optional<TrashedItem> trashed;
    std::optional<std::string> error;
};

TrashOutcome trashOne(const std::string& argument, const Locations& locations) {
    // The path as named, for the report: absolute, without trailing slashes.
    std::string named = argument;
    // If the current folder cannot be read, `current_path` returns an empty path, and the name
    // stays relative. An empty argument stays empty.
    if (!argument.empty() && !argument.starts_with('/')) {
        std::error_code error;
        named = PathDisplay::plain(fs::current_path(error) / argument);
    } else if (!argument.empty()) {
        named = PathDisplay::plain(argument);
    }
    // "Folder/" names the folder, and a link written with a slash names the
    // link: what moves is the item itself, never what a link points at. A
    // ".." climbs from where the path really is, as the system climbs it.
    const auto item = ArgumentPath::resolved(argument);
    // Resolution failures are reported as text, with the argument as named.
    if (!item)
        return {named, std::nullopt, item.error()};
    auto moved = Trasher::moveToTrash(*item, locations);
    // The mover's error is turned into a readable description before it reaches the report.
    if (!moved)
        return {named, std::nullopt, Trasher::localizedDescription(moved.error())};
    return {named, std::move(*moved), std::nullopt};
}

class TrashCommand final : public Command {
public:
    std::string_view name() const override { return "trash"; }
    std::string_view summary() const override { return "move files and folders to the Trash"; }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] trash PATH...\n"
               "\n"
               "Moves each PATH, in order, into the Trash of the home folder; nothing is\n"
               "deleted. A failure does not stop the others. The folders that are never\n"
               "moved (/, /Applications, /Library, /System, /Users, the home folder and\n"
               "its Library, Documents, Desktop and Downloads) are refused, also when\n"
               "named through a link or with \"..\". A link is moved, not its target, and\n"
               "a \"..\" after a link leads to the folder holding the link's target.\n"
               "Use -- before paths that start with \"-\".\n"
               "\n"
               "Exit status: 0 when every path moved, 1 when at least one did not.\n"
               "\n"
               "JSON: [{\"path\", \"trashedPath\", \"error\"}], in argument order.\n";
    }

    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseArguments(invocation.arguments, {});
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());
        if (parsed->positionals.empty())
            return Diagnostics::usageError(err, name(), "missing PATH");

        std::vector<TrashOutcome> outcomes;
        // Every argument is tried in turn; a failure is recorded and the loop goes on.
        for (const auto& argument : parsed->positionals)
            outcomes.push_back(trashOne(argument, invocation.locations));
        std::vector<TrashedItem> trashed;
        for (const auto& outcome : outcomes) {
            if (outcome.trashed)
                trashed.push_back(*outcome.trashed);
        }
        // One journal entry for the whole run, holding only the items that moved. It is written
        // before any output, so it is the same for JSON and text.
        JournalEntry::record(invocation.locations, std::string(RemovalRecord::trashCommandWhat),
                             std::nullopt, std::move(trashed), err, name());
        const bool anyFailed =
            std::any_of(outcomes.begin(), outcomes.end(),
                        [](const TrashOutcome& outcome) { return outcome.error.has_value(); });
        const int status = anyFailed ? ExitStatus::itemFailed : ExitStatus::success;

        if (invocation.json) {
            auto document = JsonShapes::Json::array();
            for (const auto& outcome : outcomes) {
                JsonShapes::Json entry = JsonShapes::Json::object();
                // The path as named: text that is not a path keeps its bytes
                // too, an empty name stays "".
                JsonShapes::setPath(entry, "path", fs::path(outcome.path));
                // `trashedPath` is null for an item that did not move, and `error` is null for one
                // that did.
                JsonShapes::setPath(entry, "trashedPath",
                                    outcome.trashed ? std::optional(outcome.trashed->trashedPath)
                                                    : std::nullopt);
                entry["error"] = JsonShapes::optional(outcome.error);
                document.push_back(std::move(entry));
            }
            JsonShapes::print(out, document);
            // JSON and text output return the same status.
            return status;
        }

        const TextStyle style(invocation.terminal.colour);
        const auto& home = invocation.locations.home;
        // The status word never shrinks, while the path (weight 2) and the destination may shrink
        // to 16 each. With a status width of 9, widths of 60 and 40 shrink to 45 and 22 to fit 80.
        // Headers are empty and hidden, so they add no width.
        TextTable table({{"", TextTable::Align::left},
                         {"", TextTable::Align::left, TextTable::Shorten::inMiddle, 16, 2},
                         {"", TextTable::Align::left, TextTable::Shorten::inMiddle, 16}},
                        false);
        std::size_t movedCount = 0;
        for (const auto& outcome : outcomes) {
            const std::string shown =
                outcome.path.empty() ? "''" : PathDisplay::abbreviated(outcome.path, home);
            if (outcome.error) {
                // A failed row has two cells; addRow fills the third with an empty one.
                table.addRow({{"not moved", Tone::danger}, shown});
                // The error is wrapped to 76 columns and printed as section lines indented 4, so
                // 4+76 fits 80. Sections take no part in the widths, so a long message does not
                // shrink the paths.
                for (const auto& line :
                     DisplayText::wrapped(DisplayText::printable(*outcome.error), 76))
                    table.addSection(line, 4, Tone::danger);
            } else {
                ++movedCount;
                const std::string destination =
                    "→ " + PathDisplay::abbreviated(outcome.trashed->trashedPath, home);
                table.addRow({{"moved", Tone::good}, shown, {destination, Tone::secondary}});
            }
        }
        table.print(out, style);
        // The singular is used only when one path was named, e.g. "0 of 1 item moved to the
        // Trash."
        std::string summary = std::to_string(movedCount) + " of " +
                              std::to_string(outcomes.size()) +
                              (outcomes.size() == 1 ? " item" : " items") + " moved to the Trash.";
        // The summary uses the danger tone when at least one path failed.
        out << style.apply(anyFailed ? Tone::danger : Tone::secondary, summary) << '\n';
        return status;
    }
};

} // namespace

std::unique_ptr<Command> makeTrashCommand() {
    return std::make_unique<TrashCommand>();
}

} // namespace dustwick::cli
