// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/DisplayText.h"
#include "CLI/ExitStatus.h"
#include "CLI/JournalProblems.h"
#include "CLI/JsonShapes.h"
#include "CLI/PathDisplay.h"
#include "CLI/Question.h"
#include "CLI/TextTable.h"
#include "Remove/PutBack.h"
#include "Remove/RemovalJournal.h"

#include <array>

namespace dustwick::cli {

namespace {

using Result = PutBackItem::Result;

// Three flags, none taking a value. An ID comes as the one positional argument.
constexpr std::array<OptionSpec, 3> options{{{"--last"}, {"--dry-run"}, {"--yes"}}};

JsonShapes::Json document(const PutBackOutcome& outcome) {
    auto items = JsonShapes::Json::array();
    // One entry per item, in the outcome's order, each with both paths, the result's name and the
    // error, if any.
    for (const PutBackItem& item : outcome.items) {
        JsonShapes::Json entry = JsonShapes::Json::object();
        JsonShapes::setPath(entry, "path", item.item.path);
        JsonShapes::setPath(entry, "trashedPath", item.item.trashedPath);
        entry["result"] = PutBackItem::name(item.result);
        entry["error"] = JsonShapes::optional(item.error);
        items.push_back(std::move(entry));
    }
    return {{"id", outcome.recordID}, {"dryRun", outcome.dryRun}, {"items", std::move(items)}};
}

TextTable::Cell resultCell(Result result) {
    // Maps each result to its text and tone. failed breaks out to the closing return, which also
    // answers any value the cases do not name.
    switch (result) {
    case Result::putBack:
        return {"put back", Tone::good};
    case Result::wouldPutBack:
        return {"would put back", Tone::plain};
    case Result::gone:
        return {"already gone", Tone::secondary};
    case Result::placeTaken:
        return {"place taken", Tone::danger};
    case Result::systemItem:
        return {"system item", Tone::caution};
    case Result::failed:
        break;
    }
    return {"not put back", Tone::danger};
}

void printItems(const PutBackOutcome& outcome, const Invocation& invocation, std::ostream& out) {
    const TextStyle style(invocation.terminal.colour);
    const auto& home = invocation.locations.home;
    // Two columns with blank headers: the result, and the path, which is shortened in its middle.
    TextTable table({{"", TextTable::Align::left},
                     {"", TextTable::Align::left, TextTable::Shorten::inMiddle, 16}},
                    false);
    for (const PutBackItem& item : outcome.items) {
        table.addRow({resultCell(item.result), PathDisplay::abbreviated(item.item.path, home)});
        // A system item gets an indented line saying where it lies in the Trash and who can put it
        // back.
        if (item.result == Result::systemItem)
            table.addSection("in the Trash as " +
                                 PathDisplay::abbreviated(item.item.trashedPath, home) +
                                 "; moved with system rights, so an administrator puts it back",
                             4, Tone::secondary);
        if (item.error) {
            // An error is made printable and wrapped to 76 columns, and each line becomes its own
            // indented section.
            for (const auto& line : DisplayText::wrapped(DisplayText::printable(*item.error), 76))
                table.addSection(line, 4, Tone::danger);
        }
    }
    table.print(out, style);
}

std::string itemCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " item" : " items");
}

void printSummary(const PutBackOutcome& outcome, const Invocation& invocation, std::ostream& out) {
    const TextStyle style(invocation.terminal.colour);
    // The notes for launch agents that were not loaded again come before the count.
    for (const std::string& label : outcome.agentsNotReloaded)
        out << DisplayText::printable(PutBack::agentNote(label)) << '\n';
    // The noun goes in different places: a dry run says "Dry run: 2 items of 3 would be put
    // back.", a real one "2 of 3 items put back."
    const std::string summary = outcome.dryRun ? "Dry run: " + itemCount(outcome.putBackCount()) +
                                                     " of " + std::to_string(outcome.items.size()) +
                                                     " would be put back."
                                               : std::to_string(outcome.putBackCount()) + " of " +
                                                     itemCount(outcome.items.size()) + " put back.";
    // Greyed when every item is done, red when any is not.
    out << style.apply(outcome.isComplete() ? Tone::secondary : Tone::danger, summary) << '\n';
}

class RestoreCommand final : public Command {
public:
    std::string_view name() const override { return "restore"; }
    std::string_view summary() const override {
        return "put the items of a removal back from the Trash";
    }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] restore [ID|--last] [--dry-run] [--yes]\n"
               "\n"
               "Puts the items of one recorded removal (`history` lists them; --last, or\n"
               "no ID, takes the newest) back from the Trash to their places. An item is\n"
               "put back only while the Trash still holds that very item and its place\n"
               "is free: nothing is ever overwritten, and no link on the way is followed.\n"
               "A missing folder of its place inside the home folder is made again.\n"
               "Items the Dustwick helper moved are listed, not put back: they belong in\n"
               "system folders, where an administrator puts them back. A launch agent put\n"
               "back is not loaded again until the next login.\n"
               "\n"
               "  --last     the newest removal\n"
               "  --dry-run  show what would be put back and move nothing\n"
               "  --yes      put back without asking\n"
               "\n"
               "Without --yes the command asks on the terminal first, and refuses when\n"
               "standard input is no terminal.\n"
               "\n"
               "Exit status: 0 when every item is back (or, with --dry-run, could be);\n"
               "1 when any is not; 2 when nothing was done: a usage error, an unknown ID,\n"
               "no terminal to ask on, or no for an answer.\n"
               "\n"
               "JSON (with --yes or --dry-run): {\"id\", \"dryRun\", \"items\": [{\"path\",\n"
               "\"trashedPath\", \"result\", \"error\"}]}; result is one of putBack,\n"
               "wouldPutBack, gone, placeTaken, systemItem, failed.\n";
    }

    // The order of the steps matters: usage checks, finding the record, the terminal check, a dry
    // pass, the question, and only then the real pass.
    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseArguments(invocation.arguments, options);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());
        // At most one positional argument, the ID.
        if (parsed->positionals.size() > 1)
            return Diagnostics::usageError(
                err, name(), "unexpected argument " + Diagnostics::quoted(parsed->positionals[1]));
        // --last and an ID exclude each other. With --last or with no ID the id below is empty, so
        // find treats the two alike.
        if (parsed->has("--last") && !parsed->positionals.empty())
            return Diagnostics::usageError(err, name(), "give an ID or '--last', not both");
        const bool dryRun = parsed->has("--dry-run");
        const bool confirmed = parsed->has("--yes");
        // A question on standard error would land inside the document's run.
        if (invocation.json && !dryRun && !confirmed)
            return Diagnostics::usageError(err, name(), "'--json' needs '--yes' or '--dry-run'");

        const std::string id = parsed->positionals.empty() ? "" : parsed->positionals.front();
        std::vector<RemovalJournal::Problem> problems;
        const auto record = RemovalJournal(invocation.locations).find(id, problems);
        // Journal problems are reported whether or not a record is found.
        JournalProblems::report(problems, err, name());
        if (!record)
            return Diagnostics::refusal(err, name(),
                                        id.empty() ? "no removal is recorded"
                                                   : "no removal is recorded as " +
                                                         Diagnostics::quoted(id));
        // Checked before the dry pass, so a run with no terminal and no --yes prints nothing.
        if (!dryRun && !confirmed && !invocation.terminal.questions)
            return Diagnostics::refusal(
                err, name(),
                "nothing put back: standard input is no terminal to ask on; --yes puts "
                "back without asking");

        // The first pass, with true, is the plan. Its count decides whether there is anything to
        // ask about.
        const PutBackOutcome plan = PutBack::putBack(*record, invocation.locations, true);
        if (dryRun || plan.putBackCount() == 0)
            return finish(dryRun ? plan : asDone(plan), invocation, out);
        // With --yes the items are not listed beforehand; finish lists them once, after the real
        // pass.
        if (!confirmed) {
            out << DisplayText::printable(record->what) << ", removed " << record->isoTime()
                << ":\n";
            printItems(plan, invocation, out);
            if (!Question::ask("Put back " + itemCount(plan.putBackCount()) + "? [y/N] ",
                               invocation.input, out, err))
                return Diagnostics::refusal(err, name(), "not confirmed: nothing put back");
        }
        // The second pass, with false, does the work. Its outcome, not the plan's, is printed and
        // decides the status.
        return finish(PutBack::putBack(*record, invocation.locations, false), invocation, out);
    }

private:
    // A dry run in which nothing could be put back answers what putting
    // back would: nothing to ask about, nothing to do.
    static PutBackOutcome asDone(PutBackOutcome plan) {
        // Clearing dryRun changes only how the outcome is printed and written to JSON; the items
        // stay as the plan had them.
        plan.dryRun = false;
        return plan;
    }

    static int finish(const PutBackOutcome& outcome, const Invocation& invocation,
                      std::ostream& out) {
        if (invocation.json) {
            JsonShapes::print(out, document(outcome));
        } else {
            printItems(outcome, invocation, out);
            printSummary(outcome, invocation, out);
        }
        // Status 1 when any item is not back, or, on a dry run, could not be.
        return outcome.isComplete() ? ExitStatus::success : ExitStatus::itemFailed;
    }
};

} // namespace

// Gives the command registry a new restore command.
std::unique_ptr<Command> makeRestoreCommand() {
    return std::make_unique<RestoreCommand>();
}

} // namespace dustwick::cli
