// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/CommandRegistry.h"
#include "CLI/CommandScanOptions.h"
#include "CLI/Diagnostics.h"
#include "CLI/ExitStatus.h"
#include "CLI/JsonShapes.h"
#include "CLI/PathDisplay.h"
#include "CLI/ProgressIndicator.h"
#include "CLI/TextTable.h"
#include "CLI/UnreadableNote.h"
#include "Scan/DevCaches.h"
#include "Scan/FileSize.h"

#include <algorithm>

namespace dustwick::cli {

namespace {

// Parses the arguments with parseOptions, measures the caches under the home folder while a
// progress indicator writes to err, orders them, then prints either a JSON array or a table with a
// total line.
class CachesCommand final : public Command {
public:
    std::string_view name() const override { return "caches"; }
    std::string_view summary() const override { return "list the developer caches on this Mac"; }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] caches\n"
               "\n"
               "Lists the caches of developer tools (Xcode, the simulators, Swift Package\n"
               "Manager, npm, pnpm, Yarn, pip, uv, Cargo, Go, Homebrew, CocoaPods,\n"
               "Playwright) that exist in the home folder, largest first. Their tools\n"
               "download or rebuild them on demand. Nothing is moved.\n"
               "\n"
               "JSON: [{\"id\", \"name\", \"detail\", \"path\", \"sizeBytes\"}], largest first\n"
               "(an unknown size counts as 0; equal sizes keep the catalogue's order).\n";
    }

    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseOptions(invocation.arguments);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());

        Findings<DevCacheStatus> present;
        {
            // The block ends the indicator's lifetime as soon as measuring is done, before
            // anything is written to out.
            ProgressIndicator progress(err, invocation.terminal.progress, "Measuring caches…");
            // Never stopped: no stop token.
            present =
                DevCaches::present(invocation.locations.home, true, commandScanOptions()).value();
        }
        auto& caches = present.items;
        // The screen's order: largest first, the catalogue's among equals.
        std::stable_sort(caches.begin(), caches.end(),
                         [](const DevCacheStatus& a, const DevCacheStatus& b) {
                             // An unknown size sorts as 0, and stable_sort keeps the catalogue's
                             // order among equal keys: sizes 5 GB, unknown, 5 GB, 1 KB come out as
                             // the first 5 GB, the second 5 GB, 1 KB, then the unknown one.
                             return a.sizeBytes.value_or(0) > b.sizeBytes.value_or(0);
                         });

        if (invocation.json) {
            auto document = JsonShapes::Json::array();
            for (const auto& cache : caches) {
                JsonShapes::Json entry{{"id", cache.location.id},
                                       {"name", cache.location.name},
                                       {"detail", cache.location.detail}};
                // JsonShapes::setPath writes the path field; per the program's --json help, a path
                // that is not UTF-8 also gets its bytes in base64.
                JsonShapes::setPath(entry, "path", cache.location.url);
                // The size goes through JsonShapes::optional rather than value_or(0), so only the
                // ordering treats an unknown size as 0.
                entry["sizeBytes"] = JsonShapes::optional(cache.sizeBytes);
                document.push_back(std::move(entry));
            }
            JsonShapes::print(out, document);
            return ExitStatus::success;
        }

        const TextStyle style(invocation.terminal.colour);
        out << style.apply(Tone::heading, "Developer caches") << '\n'
            << style.apply(Tone::secondary, "Everything here is re-downloaded or rebuilt on "
                                            "demand. Nothing is selected for you.")
            << '\n';
        const auto& home = invocation.locations.home;
        // The unreadable locations are printed before the empty check, so they are still reported
        // when no cache is found.
        UnreadableNote::print(out, style, present.unreadableURLs, home);
        if (caches.empty()) {
            out << "\nNo developer caches.\n";
            return ExitStatus::success;
        }
        // Three untitled columns: the size right-aligned, the name shortened at its end, and the
        // abbreviated path shortened in the middle.
        TextTable table({{"", TextTable::Align::right},
                         {"", TextTable::Align::left, TextTable::Shorten::atEnd, 16},
                         {"", TextTable::Align::left, TextTable::Shorten::inMiddle, 16}},
                        false, 2);
        // The total adds only known sizes, and anyUnknown turns it into a minimum: a 3 GB cache
        // and one of unknown size print "2 caches · ≥ " followed by the formatted 3 GB.
        std::int64_t total = 0;
        bool anyUnknown = false;
        for (const auto& cache : caches) {
            table.addRow(
                {{cache.sizeBytes ? FileSize::format(*cache.sizeBytes) : "", Tone::secondary},
                 cache.location.name,
                 {PathDisplay::abbreviated(cache.location.url, home), Tone::secondary}});
            total += cache.sizeBytes.value_or(0);
            anyUnknown = anyUnknown || !cache.sizeBytes;
        }
        out << '\n';
        table.print(out, style);
        out << '\n'
            << caches.size() << (caches.size() == 1 ? " cache · " : " caches · ")
            << (anyUnknown ? "≥ " : "") << FileSize::format(total) << '\n';
        return ExitStatus::success;
    }
};

} // namespace

// Called by CommandRegistry::standard, which adds it in fifth place.
std::unique_ptr<Command> makeCachesCommand() {
    return std::make_unique<CachesCommand>();
}

} // namespace dustwick::cli
