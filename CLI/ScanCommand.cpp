// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/CommandRegistry.h"
#include "CLI/CommandScanOptions.h"
#include "CLI/Diagnostics.h"
#include "CLI/DisplayText.h"
#include "CLI/ExitStatus.h"
#include "CLI/JsonShapes.h"
#include "CLI/ListedApps.h"
#include "CLI/PathDisplay.h"
#include "CLI/ProgressIndicator.h"
#include "CLI/TextTable.h"
#include "CLI/UnreadableNote.h"
#include "Inventory/AppInventory.h"
#include "Inventory/Homebrew.h"
#include "Platform/FilePath.h"
#include "Scan/AppFootprint.h"
#include "Scan/FileSize.h"
#include "Scan/LeftoverCatalog.h"
#include "Scan/LeftoverScanner.h"
#include "Scan/ScanResult.h"

#include <algorithm>
#include <array>

namespace dustwick::cli {

namespace {

namespace fs = std::filesystem;

// The application TARGET names: a bundle identifier of the list (exactly),
// else the path of an application bundle.
std::optional<InstalledApp> findTarget(const std::string& target,
                                       const std::vector<InstalledApp>& apps) {
    const auto listed = std::find_if(
        apps.begin(), apps.end(), [&](const InstalledApp& app) { return app.bundleID == target; });
    if (listed != apps.end())
        return *listed;
    if (target.empty())
        return std::nullopt;
    return AppInventory::readBundle(PathDisplay::plain(fs::absolute(target)));
}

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

class ScanCommand final : public Command {
public:
    std::string_view name() const override { return "scan"; }
    std::string_view summary() const override {
        return "show what uninstalling an application would move to the Trash";
    }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] scan TARGET\n"
               "\n"
               "Shows the footprint of one application: its bundle and the leftovers found\n"
               "for it in the Library folders of the user and of the system, grouped by how\n"
               "sure each match is, with what would start selected for removal. Nothing is\n"
               "moved.\n"
               "\n"
               "TARGET is the bundle identifier of an application that `apps` lists\n"
               "(exactly), or the path of an application bundle anywhere.\n"
               "\n"
               "An unknown TARGET ends the command with status 2.\n"
               "\n"
               "JSON: {\"app\", \"bundleSize\", \"items\": [leftover + \"selected\"], "
               "\"unreadable\",\n"
               "\"totalSize\", \"isIncomplete\", \"formattedSize\", \"caskToken\",\n"
               "\"holdsChatHistory\"}; items in the scanner's order.\n";
    }

    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseArguments(invocation.arguments, {});
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());
        if (parsed->positionals.empty())
            return Diagnostics::usageError(err, name(), "missing TARGET");
        if (parsed->positionals.size() > 1)
            return Diagnostics::usageError(
                err, name(), "unexpected argument " + Diagnostics::quoted(parsed->positionals[1]));
        const std::string& target = parsed->positionals.front();

        std::optional<ScanResult> result;
        {
            ProgressIndicator progress(err, invocation.terminal.progress, "Reading applications…");
            const auto& locations = invocation.locations;
            const auto apps = listedApps(locations).items;
            const auto app = findTarget(target, apps);
            if (!app) {
                progress.stop();
                return Diagnostics::refusal(err, name(),
                                            Diagnostics::quoted(target) +
                                                " is neither the bundle identifier of a listed "
                                                "application nor an application bundle");
            }
            std::vector<AppIdentity> installed;
            for (const auto& listed : apps)
                installed.push_back(listed.identity());
            const bool isListed =
                std::any_of(apps.begin(), apps.end(), [&](const InstalledApp& listed) {
                    return listed.bundleID == app->bundleID;
                });
            if (!isListed)
                installed.push_back(app->identity());

            progress.setLabel("Scanning the Library folders for " + app->name + "…");
            // Never stopped: no stop token.
            const auto footprint =
                AppFootprint::scan(*app, installed, LeftoverScanner::forCurrentUser(locations),
                                   commandScanOptions())
                    .value();
            const auto token =
                Homebrew::caskToken(FilePath::lastPathComponent(app->bundleURL),
                                    Homebrew::installedCasks(Homebrew::caskroomRoots(locations)));
            // Running applications are the window's concern; the command line
            // neither checks nor refuses them.
            result = ScanResult::make(*app, footprint, false, token);
        }
        const auto footprint = result->footprint();

        if (invocation.json) {
            auto items = JsonShapes::Json::array();
            for (const auto& row : result->items) {
                auto item = JsonShapes::leftover(row.item);
                item["selected"] = row.isSelected;
                items.push_back(std::move(item));
            }
            auto unreadable = JsonShapes::Json::array();
            for (const auto& url : footprint.unreadableURLs())
                unreadable.push_back(JsonShapes::path(url));
            JsonShapes::print(out, {{"app", JsonShapes::app(result->app)},
                                    {"bundleSize", JsonShapes::optional(footprint.bundleSize())},
                                    {"items", std::move(items)},
                                    {"unreadable", std::move(unreadable)},
                                    {"totalSize", footprint.totalSize()},
                                    {"isIncomplete", footprint.isIncomplete()},
                                    {"formattedSize", footprint.formattedSize()},
                                    {"caskToken", JsonShapes::optional(result->caskToken)},
                                    {"holdsChatHistory", result->holdsChatHistory}});
            return ExitStatus::success;
        }
        printText(*result, footprint, invocation.locations, TextStyle(invocation.terminal.colour),
                  out);
        return ExitStatus::success;
    }

private:
    static void printText(const ScanResult& result, const AppFootprint& footprint,
                          const Locations& locations, const TextStyle& style, std::ostream& out) {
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
            note(Tone::danger,
                 "This app keeps chat history on this Mac. Its data folders start unselected "
                 "— back them up first if you may ever need them.");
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
};

} // namespace

std::unique_ptr<Command> makeScanCommand() {
    return std::make_unique<ScanCommand>();
}

} // namespace dustwick::cli
