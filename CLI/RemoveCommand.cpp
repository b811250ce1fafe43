// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/ChecklistText.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/DisplayText.h"
#include "CLI/ExitStatus.h"
#include "CLI/JournalEntry.h"
#include "CLI/JsonShapes.h"
#include "CLI/MatchingRules.h"
#include "CLI/ProgressIndicator.h"
#include "CLI/Question.h"
#include "CLI/RemovalSelection.h"
#include "CLI/TargetScan.h"
#include "CLI/TextAuthenticationAgent.h"
#include "Platform/FilePath.h"
#include "Platform/RunningApplications.h"
#include "Remove/HelperCalls.h"
#include "Remove/RemovalFlow.h"
#include "Scan/FileSize.h"

#include <array>
#include <memory>
#include <set>
#include <string>

namespace dustwick::cli {

namespace {

// The flags remove accepts. The two that take a PATH are read with parsed->values below, and
// rulesOption is the one that matchingRules reads.
constexpr std::array<OptionSpec, 7> options{{
    rulesOption,
    {"--all"},
    {"--keep-app"},
    {"--except", true, true},
    {"--only", true, true},
    {"--dry-run"},
    {"--yes"},
}};

// After the note of a removal that moved something, as the window shows it.
constexpr std::string_view restoreSentence = " Restore anytime from the Trash.";

// The identifiers of the applications the user runs: an application counts
// as running when any of the user's processes carries its identifier,
// wherever its bundle lies, as for the window's refusal.
std::set<std::string> runningBundleIDs() {
    // A std::set drops the duplicates when several processes carry the same identifier.
    // Applications without an identifier are skipped.
    std::set<std::string> identifiers;
    for (auto& application : RunningApplications().list()) {
        if (application.bundleIdentifier)
            identifiers.insert(std::move(*application.bundleIdentifier));
    }
    return identifiers;
}

std::string itemCount(std::size_t count) {
    // Singular only for exactly one: 1 gives "1 item", 0 and 3 give "0 items" and "3 items".
    return std::to_string(count) + (count == 1 ? " item" : " items");
}

// What the plan moves, as its "Selected:" line says it: "3 items (1.2 MB)".
std::string plannedText(const ScanResult& scan) {
    // An incomplete footprint makes the size a lower bound, so it is marked, as in "3 items (≥ 1.2
    // MB)".
    const std::string minimum = scan.footprint().isIncomplete() ? "≥ " : "";
    return itemCount(scan.selectedCount()) + " (" + minimum +
           FileSize::format(scan.selectedSize()) + ")";
}

// What the helper's refusal for want of an authentication agent asks of the
// user.
constexpr std::string_view authenticationAgentLine =
    "an authentication agent is needed: the Dustwick helper asks for an administrator's "
    "password, and nothing could ask for it; run this command in a terminal, where it asks for "
    "the password itself, or in a desktop session that runs an authentication agent.";

// The line that says which permission the bundle's move needs, or which
// agent the helper's; nothing when it needs none.
std::optional<std::string> permissionLine(const RemovalOutcome& outcome) {
    // The checks run in order, App Management, then the helper, then the agent, and only the first
    // that holds gives the line.
    const std::string bundle = FilePath::lastPathComponent(outcome.scan.app.bundleURL);
    if (outcome.needsAppManagement)
        return bundle + " was not moved: the system lets Dustwick move other applications only "
                        "with the App Management permission (System Settings \u203a Privacy & "
                        "Security \u203a App Management); grant it, then try again.";
    if (outcome.needsHelper)
        return bundle + " was not moved: it is installed with system ownership, so only the "
                        "Dustwick helper can move it to the Trash; enable the helper, then try "
                        "again.";
    if (outcome.needsAuthenticationAgent)
        return std::string(authenticationAgentLine);
    return std::nullopt;
}

JsonShapes::Json document(const RemovalOutcome& outcome, bool dryRun,
                          const std::optional<std::string>& note) {
    // The plan's count and size come from the outcome, so a dry run reports the numbers that
    // unmoved copied from the scan.
    JsonShapes::Json object{{"app", JsonShapes::app(outcome.scan.app)},
                            {"plannedCount", outcome.plannedCount},
                            {"plannedSize", outcome.plannedSize},
                            {"dryRun", dryRun}};
    JsonShapes::setPaths(object, "moved", outcome.movedURLs);
    object["failures"] = outcome.failureLines();
    object["bundleMoved"] = outcome.isBundleMoved;
    object["needsAppManagement"] = outcome.needsAppManagement;
    object["needsHelper"] = outcome.needsHelper;
    // The key is always set, with or without a note, so every document has the same keys.
    object["note"] = JsonShapes::optional(note);
    return object;
}

// A removal in which nothing moves: the plan alone.
RemovalOutcome unmoved(ScanResult scan) {
    RemovalOutcome outcome;
    // Count and size are read before the scan is moved into the outcome, because after the move
    // the scan can no longer be read.
    outcome.plannedCount = scan.selectedCount();
    outcome.plannedSize = scan.selectedSize();
    outcome.scan = std::move(scan);
    return outcome;
}

class RemoveCommand final : public Command {
public:
    std::string_view name() const override { return "remove"; }
    std::string_view summary() const override {
        return "move an application and its leftovers to the Trash";
    }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] remove TARGET [--rules extended|specified]\n"
               "           [--all] [--keep-app] [--except PATH]... [--only PATH]...\n"
               "           [--dry-run] [--yes]\n"
               "\n"
               "Moves one application and its selected leftovers to the Trash, as the\n"
               "application's window does; nothing is deleted. TARGET and --rules are\n"
               "as for `scan`, and the plan is shown as `scan` shows it. Selected is what\n"
               "`scan` marks, unless:\n"
               "\n"
               "  --all          the bundle and every leftover\n"
               "  --keep-app     the bundle stays; only leftovers move\n"
               "  --except PATH  this leftover stays (repeatable)\n"
               "  --only PATH    just these leftovers, and the bundle unless --keep-app\n"
               "                 (repeatable; not with --all or --except)\n"
               "  --dry-run      show the plan and move nothing\n"
               "  --yes          move without asking\n"
               "\n"
               "Each PATH (relative to the working folder) must name a leftover of the\n"
               "plan; one that names none stops the command before anything moves.\n"
               "Without --yes the command asks on the terminal first, and refuses when\n"
               "standard input is no terminal. Refused before anything moves: Apple's\n"
               "applications, an application whose bundle never moves (a link to a bundle\n"
               "elsewhere, a protected folder), and an application that is running while\n"
               "its bundle is selected.\n"
               "\n"
               "Exit status: 0 when everything selected moved; 1 when something did not\n"
               "or a permission is needed (said on standard error); 2 when nothing was\n"
               "done: a usage error, an unknown TARGET, a refusal, or no for an answer.\n"
               "\n"
               "JSON (with --yes or --dry-run): {\"app\", \"plannedCount\", \"plannedSize\",\n"
               "\"dryRun\", \"moved\", \"failures\", \"bundleMoved\", \"needsAppManagement\",\n"
               "\"needsHelper\", \"note\"}; moved in the order the items moved.\n";
    }

    // The order of the steps matters: every usage check, the scan, the selection, the refusals and
    // the terminal check come before anything is printed or moved. Then the plan is shown,
    // confirmed, flushed and only then moved.
    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseArguments(invocation.arguments, options);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());
        // TARGET must be exactly one positional argument.
        if (parsed->positionals.empty())
            return Diagnostics::usageError(err, name(), "missing TARGET");
        if (parsed->positionals.size() > 1)
            return Diagnostics::usageError(
                err, name(), "unexpected argument " + Diagnostics::quoted(parsed->positionals[1]));
        const auto rules = matchingRules(*parsed);
        if (!rules)
            return Diagnostics::usageError(err, name(), rules.error());
        const RemovalSelection selection{.all = parsed->has("--all"),
                                         .keepApp = parsed->has("--keep-app"),
                                         .except = parsed->values("--except"),
                                         .only = parsed->values("--only")};
        // A contradiction between options is caught before the scan, so it costs no reading of the
        // disk.
        if (const auto conflict = selection.conflict())
            return Diagnostics::usageError(err, name(), *conflict);
        const bool dryRun = parsed->has("--dry-run");
        const bool confirmed = parsed->has("--yes");
        // A question on standard error would land inside the document's run.
        if (invocation.json && !dryRun && !confirmed)
            return Diagnostics::usageError(err, name(), "'--json' needs '--yes' or '--dry-run'");

        tl::expected<ScanResult, std::string> scanned;
        {
            // The indicator lives only in this block, so it is erased before any refusal from the
            // scan is written to err.
            ProgressIndicator progress(err, invocation.terminal.progress, "Reading applications…");
            // The indicator is passed along, so the scan can change its label while it runs.
            scanned = TargetScan::scan(parsed->positionals.front(), invocation.locations, *rules,
                                       progress);
        }
        if (!scanned)
            return Diagnostics::refusal(err, name(), scanned.error());
        const auto plan = selection.applied(std::move(*scanned));
        // A PATH that names no leftover stops the command here, before anything is shown or moved.
        if (!plan)
            return Diagnostics::usageError(err, name(), plan.error());

        // Running applications are read only when the bundle is selected. Otherwise the refusal
        // check gets an empty set.
        const auto running = plan->appBundleSelected ? runningBundleIDs() : std::set<std::string>();
        if (const auto refusal = RemovalFlow::refusal(*plan, running, invocation.locations))
            return Diagnostics::refusal(err, name(), DisplayText::printable(refusal->message));
        // Checked before the plan is printed, so a run with no terminal and no --yes writes
        // nothing to out.
        if (!dryRun && !confirmed && !invocation.terminal.questions)
            return Diagnostics::refusal(
                err, name(),
                "nothing moved: standard input is no terminal to ask on; --yes moves "
                "without asking");

        // With --json the checklist is left out, so out carries the JSON document alone.
        if (!invocation.json)
            ChecklistText::print(*plan, invocation.locations, TextStyle(invocation.terminal.colour),
                                 out);
        // An empty selection ends here as a success, like a dry run, without asking. Its JSON
        // document says dryRun false.
        if (dryRun || plan->selectedCount() == 0) {
            if (invocation.json)
                JsonShapes::print(out, document(unmoved(*plan), dryRun, std::nullopt));
            else
                out << (dryRun ? "Dry run: nothing moved." : "Nothing is selected: nothing moved.")
                    << '\n';
            return ExitStatus::success;
        }
        // --yes skips the question. A no, an empty line or the end of input is refused with
        // nothing moved.
        if (!confirmed && !Question::ask("Move " + plannedText(*plan) + " to the Trash? [y/N] ",
                                         invocation.input, out, err))
            return Diagnostics::refusal(err, name(), "not confirmed: nothing moved");

        // A plan that could not be shown is not moved: nobody saw what would
        // go. Once the moves start, they are all done before any failure to
        // write is reported.
        out.flush();
        // The stream's state after the flush tells whether the plan was really written. A failure
        // here stops the command before any move.
        if (!out)
            return Diagnostics::refusal(
                err, name(), "nothing moved: the plan could not be written to standard output");

        // Declared outside the block so they outlive the services, the agent and the indicator
        // that are ended at its close.
        RemovalOutcome outcome;
        std::optional<std::string> note;
        {
            // The window asks the service manager; the command line has none
            // to ask, and a daemon that answers is one that serves. One that
            // cannot serve this removal is not asked at all.
            RemovalServices services(invocation.locations, false, invocation.helper);
            // The helper counts as enabled only when helperRefusal finds nothing and the helper
            // answers a version call on its socket. Because of the short-circuit, the socket is
            // never tried when the refusal holds.
            services.isHelperEnabled = !RemovalFlow::helperRefusal(services) &&
                                       HelperCalls::version(invocation.helper.socket).has_value();
            // The daemon has the administrator's password asked for; on a
            // terminal, this one, where the spinner would garble the prompt.
            std::unique_ptr<TextAuthenticationAgent> agent;
            // An agent is made only when the helper can be used and the terminal can take
            // questions.
            if (services.isHelperEnabled && invocation.terminal.questions)
                agent = std::make_unique<TextAuthenticationAgent>();
            // The spinner is turned off while an agent exists, since the password prompt shares
            // the terminal.
            ProgressIndicator progress(err, invocation.terminal.progress && !agent,
                                       "Moving to the Trash…");
            outcome = RemovalFlow::moveSelected(*plan, services);
            // The journal gets what was trashed before any result is printed. Its own problems go
            // to err under this command's name.
            JournalEntry::record(invocation.locations, outcome.scan.app.name,
                                 outcome.scan.app.bundleID, outcome.trashed, err, name());
            // There is a note only when the bundle moved. Otherwise the count line further down
            // says what moved.
            if (outcome.isBundleMoved)
                note = RemovalFlow::summary(
                    outcome, RemovalFlow::startupLeftoverNote(outcome.scan.app.bundleID, services));
        }
        const auto permission = permissionLine(outcome);
        // Status 1 whenever any item failed or a permission is needed, even if everything else
        // moved.
        const int status =
            outcome.failures.empty() && !permission ? ExitStatus::success : ExitStatus::itemFailed;
        if (invocation.json) {
            // In JSON the failures and permissions are not reported on err; the document's
            // failures, needsAppManagement and needsHelper fields carry them.
            JsonShapes::print(out, document(outcome, false, note));
            return status;
        }
        for (const auto& line : outcome.failureLines())
            Diagnostics::report(err, name(), DisplayText::printable(line));
        if (permission)
            Diagnostics::report(err, name(), DisplayText::printable(*permission));
        // err is flushed before the closing line on out, so the reports come first on a shared
        // terminal.
        err.flush();
        if (note) {
            out << DisplayText::printable(*note) << restoreSentence << '\n';
        } else {
            // The bundle stayed, so there is no note of the application's
            // removal: what did move is counted instead.
            out << outcome.movedCount() << " of " << itemCount(outcome.plannedCount)
                << " moved to the Trash." << (outcome.movedURLs.empty() ? "" : restoreSentence)
                << '\n';
        }
        return status;
    }
};

} // namespace

// Gives the command registry a new remove command.
std::unique_ptr<Command> makeRemoveCommand() {
    return std::make_unique<RemoveCommand>();
}

} // namespace dustwick::cli
