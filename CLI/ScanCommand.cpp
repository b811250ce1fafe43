// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/ChecklistText.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/ExitStatus.h"
#include "CLI/JsonShapes.h"
#include "CLI/MatchingRules.h"
#include "CLI/ProgressIndicator.h"
#include "CLI/TargetScan.h"

#include <array>

namespace dustwick::cli {

namespace {

// The command's only option is the rules option, and TARGET arrives as a positional argument, so
// `run` checks the positional count itself.
constexpr std::array<OptionSpec, 1> options{{rulesOption}};

// Command object behind `scan`, built by `makeScanCommand`; it holds no state, so `run` can be
// called any number of times.
class ScanCommand final : public Command {
public:
    std::string_view name() const override { return "scan"; }
    std::string_view summary() const override {
        return "show what uninstalling an application would move to the Trash";
    }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] scan TARGET [--rules extended|specified]\n"
               "\n"
               "Shows the footprint of one application: its bundle and the leftovers found\n"
               "for it in the Library folders of the user and of the system, grouped by how\n"
               "sure each match is, with what would start selected for removal. Nothing is\n"
               "moved.\n"
               "\n"
               "TARGET is the bundle identifier of an application that `apps` lists\n"
               "(exactly), or the path of an application bundle (NAME.app) anywhere. A\n"
               "TARGET that is . or .. or starts with /, ./ or ../ is always a path.\n"
               "\n"
               "  --rules extended   after the files named by the application's identifier\n"
               "                     and names, also those its bundle, its launch jobs, its\n"
               "                     team and its components point to (the default); each\n"
               "                     such item shows the rule that added it\n"
               "  --rules specified  only the files named by its identifier and names\n"
               "\n"
               "An unknown TARGET ends the command with status 2.\n"
               "\n"
               "JSON: {\"app\", \"bundleSize\", \"items\": [leftover + \"selected\"], "
               "\"unreadable\",\n"
               "\"totalSize\", \"isIncomplete\", \"formattedSize\", \"caskToken\",\n"
               "\"holdsChatHistory\"}; items in the scanner's order, each with its \"rule\"\n"
               "(the extended rule that added it, or null).\n";
    }

    // Checks run in a fixed order: parsing, then the --rules value, then the TARGET count. A bad
    // --rules value is therefore reported even when TARGET is missing, and each of these is a
    // usage error, not a refusal.
    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseArguments(invocation.arguments, options);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());
        const auto rules = matchingRules(*parsed);
        if (!rules)
            return Diagnostics::usageError(err, name(), rules.error());
        if (parsed->positionals.empty())
            return Diagnostics::usageError(err, name(), "missing TARGET");
        // With two or more positionals, only the second one is quoted in the message, for example
        // `scan a b c` complains about "b".
        if (parsed->positionals.size() > 1)
            return Diagnostics::usageError(
                err, name(), "unexpected argument " + Diagnostics::quoted(parsed->positionals[1]));
        const std::string& target = parsed->positionals.front();

        // Declared outside the block so the result outlives the progress indicator, which ends
        // with the block before anything is written.
        tl::expected<ScanResult, std::string> result;
        {
            // The indicator draws on `err`, the same stream as the refusal below, so its scope
            // closes before that message can be printed.
            ProgressIndicator progress(err, invocation.terminal.progress, "Reading applications…");
            result = TargetScan::scan(target, invocation.locations, *rules, progress);
        }
        // A TARGET that names no application is a refusal carrying the scan's one-line message,
        // not a usage error.
        if (!result)
            return Diagnostics::refusal(err, name(), result.error());
        // The footprint is taken once and supplies every size and path field of the JSON document.
        const auto footprint = result->footprint();

        if (invocation.json) {
            auto items = JsonShapes::Json::array();
            // Rows keep the scanner's order, and each leftover's JSON shape gains the row's
            // "selected" flag.
            for (const auto& row : result->items) {
                auto item = JsonShapes::leftover(row.item);
                item["selected"] = row.isSelected;
                items.push_back(std::move(item));
            }
            JsonShapes::Json document{{"app", JsonShapes::app(result->app)},
                                      {"bundleSize", JsonShapes::optional(footprint.bundleSize())},
                                      {"items", std::move(items)}};
            // Unreadable paths go through `setPaths` rather than a plain assignment, like the
            // other path fields of the JSON shapes.
            JsonShapes::setPaths(document, "unreadable", footprint.unreadableURLs());
            document["totalSize"] = footprint.totalSize();
            document["isIncomplete"] = footprint.isIncomplete();
            document["formattedSize"] = footprint.formattedSize();
            // The cask token may be absent, so it is written through `JsonShapes::optional`.
            document["caskToken"] = JsonShapes::optional(result->caskToken);
            document["holdsChatHistory"] = result->holdsChatHistory;
            JsonShapes::print(out, document);
            return ExitStatus::success;
        }
        // Text output gets the whole result plus the locations and prints the checklist itself.
        ChecklistText::print(*result, invocation.locations, TextStyle(invocation.terminal.colour),
                             out);
        return ExitStatus::success;
    }
};

} // namespace

// Factory through which the command is handed out as a `Command`.
std::unique_ptr<Command> makeScanCommand() {
    return std::make_unique<ScanCommand>();
}

} // namespace dustwick::cli
