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

namespace dustwick::cli {

namespace {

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
               "same bundle identifier, the one in /Applications is listed.\n"
               "\n"
               "JSON: [{\"bundleID\", \"name\", \"altNames\", \"path\", \"version\"}], in list "
               "order.\n";
    }

    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseOptions(invocation.arguments);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());

        Findings<InstalledApp> listed;
        {
            ProgressIndicator progress(err, invocation.terminal.progress, "Reading applications…");
            listed = listedApps(invocation.locations);
        }
        const auto& apps = listed.items;

        if (invocation.json) {
            auto document = JsonShapes::Json::array();
            for (const auto& app : apps)
                document.push_back(JsonShapes::app(app));
            JsonShapes::print(out, document);
            return ExitStatus::success;
        }

        const TextStyle style(invocation.terminal.colour);
        const auto& home = invocation.locations.home;
        UnreadableNote::print(out, style, listed.unreadableURLs, home);
        if (apps.empty()) {
            out << style.apply(Tone::secondary, "No applications.") << '\n';
            return ExitStatus::success;
        }
        // The name stands for the bundle (it is the bundle's file name without
        // ".app"), so the folder it lies in is what is left to show, as the
        // application's own lists do.
        TextTable table(
            {{"Name", TextTable::Align::left, TextTable::Shorten::atEnd, 12},
             {"Version", TextTable::Align::left, TextTable::Shorten::atEnd, 7},
             {"Bundle identifier", TextTable::Align::left, TextTable::Shorten::atEnd, 14},
             {"Folder", TextTable::Align::left, TextTable::Shorten::inMiddle, 16}});
        for (const auto& app : apps) {
            table.addRow({app.name,
                          app.version ? TextTable::Cell(*app.version)
                                      : TextTable::Cell("—", Tone::secondary),
                          {app.bundleID, Tone::secondary},
                          PathDisplay::abbreviated(app.bundleURL.parent_path(), home)});
        }
        table.print(out, style);
        const std::string count =
            std::to_string(apps.size()) + (apps.size() == 1 ? " application" : " applications");
        out << style.apply(Tone::secondary, count) << '\n';
        return ExitStatus::success;
    }
};

} // namespace

std::unique_ptr<Command> makeAppsCommand() {
    return std::make_unique<AppsCommand>();
}

} // namespace dustwick::cli
