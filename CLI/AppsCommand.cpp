// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/ExitStatus.h"
#include "CLI/JsonShapes.h"
#include "CLI/ListedApps.h"
#include "CLI/PathDisplay.h"
#include "CLI/ProgressIndicator.h"
#include "CLI/TextTable.h"
#include "CLI/UnreadableNote.h"
#include "Platform/RunningApplications.h"

#include <string>
#include <unordered_set>

namespace dustwick::cli {

namespace {

// The mark of a running application in the text.
constexpr const char* runningMark = "●";

// The identifiers of the applications the user runs: an application counts
// as running when any running process carries its identifier, wherever its
// bundle lies, as in the application's sidebar.
std::unordered_set<std::string> runningIdentifiers() {
    // Processes that carry no bundle identifier are skipped. Identifiers shared by several
    // processes collapse into one entry of the set.
    std::unordered_set<std::string> identifiers;
    for (auto& application : RunningApplications().list()) {
        if (application.bundleIdentifier)
            identifiers.insert(std::move(*application.bundleIdentifier));
    }
    return identifiers;
}

// Accepts no options of its own. parseOptions is given no specs, so any option or positional
// argument is a usage error.
class AppsCommand final : public Command {
public:
    std::string_view name() const override { return "apps"; }
    std::string_view summary() const override { return "list the installed applications"; }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] apps\n"
               "\n"
               "Lists the applications in /Applications and ~/Applications, and in the\n"
               "folders directly inside them, sorted by name, as the application's sidebar\n"
               "shows them. Apple's own applications are left out. Of two copies with the\n"
               "same bundle identifier, the one in /Applications is listed. The ones you\n"
               "are running are marked \u25cf: one of your processes runs a program of an\n"
               "application bundle with the same bundle identifier.\n"
               "\n"
               "JSON: [{\"bundleID\", \"name\", \"altNames\", \"path\", \"version\",\n"
               "\"isRunning\"}], in list order.\n";
    }

    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseOptions(invocation.arguments);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());

        Findings<InstalledApp> listed;
        std::unordered_set<std::string> running;
        {
            ProgressIndicator progress(err, invocation.terminal.progress, "Reading applications…");
            listed = listedApps(invocation.locations);
            running = runningIdentifiers();
        }
        const auto& apps = listed.items;
        // Running state is matched by bundle identifier alone, so a bundle counts as running even
        // when the process runs from a different copy.
        const auto isRunning = [&](const InstalledApp& app) {
            return running.contains(app.bundleID);
        };

        // JSON output adds "isRunning" to each shape from JsonShapes::app and keeps list order. It
        // writes no unreadable-folder note, so with no applications the document is an empty
        // array.
        if (invocation.json) {
            auto document = JsonShapes::Json::array();
            for (const auto& app : apps) {
                auto entry = JsonShapes::app(app);
                entry["isRunning"] = isRunning(app);
                document.push_back(std::move(entry));
            }
            JsonShapes::print(out, document);
            return ExitStatus::success;
        }

        const TextStyle style(invocation.terminal.colour);
        const auto& home = invocation.locations.home;
        // Printed before the empty check, so folders that could not be read are reported even when
        // no application was found.
        UnreadableNote::print(out, style, listed.unreadableURLs, home);
        if (apps.empty()) {
            out << style.apply(Tone::secondary, "No applications.") << '\n';
            return ExitStatus::success;
        }
        // The name stands for the bundle (it is the bundle's file name without
        // ".app"), so the folder it lies in is what is left to show, as the
        // application's own lists do. The running mark has a column of its
        // own, without a header, which takes no room when nothing runs.
        TextTable table(
            {{"", TextTable::Align::left},
             {"Name", TextTable::Align::left, TextTable::Shorten::atEnd, 12},
             {"Version", TextTable::Align::left, TextTable::Shorten::atEnd, 7},
             {"Bundle identifier", TextTable::Align::left, TextTable::Shorten::atEnd, 14},
             {"Folder", TextTable::Align::left, TextTable::Shorten::inMiddle, 16}});
        // Adding the bool counts 0 or 1 per row. The total decides whether the running summary
        // appears below the table.
        std::size_t runningCount = 0;
        for (const auto& app : apps) {
            const bool appIsRunning = isRunning(app);
            runningCount += appIsRunning;
            // The Folder cell is the bundle's parent, abbreviated against home. For example,
            // /Applications/Utilities/Foo.app shows as /Applications/Utilities.
            table.addRow(
                {appIsRunning ? TextTable::Cell(runningMark, Tone::good) : TextTable::Cell(),
                 app.name,
                 app.version ? TextTable::Cell(*app.version)
                             : TextTable::Cell("—", Tone::secondary),
                 {app.bundleID, Tone::secondary},
                 PathDisplay::abbreviated(app.bundleURL.parent_path(), home)});
        }
        table.print(out, style);
        // One application gives "1 application". Twelve with three running give "12 applications,
        // 3 running (●)".
        std::string count =
            std::to_string(apps.size()) + (apps.size() == 1 ? " application" : " applications");
        if (runningCount > 0)
            count += ", " + std::to_string(runningCount) + " running (" + runningMark + ")";
        out << style.apply(Tone::secondary, count) << '\n';
        return ExitStatus::success;
    }
};

} // namespace

// The registry builds the command through this factory, so AppsCommand stays private to this file.
std::unique_ptr<Command> makeAppsCommand() {
    return std::make_unique<AppsCommand>();
}

} // namespace dustwick::cli
