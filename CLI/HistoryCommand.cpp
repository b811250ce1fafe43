// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/DisplayText.h"
#include "CLI/ExitStatus.h"
#include "CLI/JournalProblems.h"
#include "CLI/JsonShapes.h"
#include "CLI/PathDisplay.h"
#include "CLI/TextTable.h"
#include "Remove/RemovalJournal.h"

namespace dustwick::cli {

namespace {

// Builds the array in the order of `records`, one object per record with its items nested. Paths
// go through setPath, so names that are not valid UTF-8 also get their bytes.
JsonShapes::Json document(const std::vector<RemovalRecord>& records) {
    auto list = JsonShapes::Json::array();
    for (const RemovalRecord& record : records) {
        auto items = JsonShapes::Json::array();
        for (const TrashedItem& item : record.items) {
            JsonShapes::Json entry = JsonShapes::Json::object();
            JsonShapes::setPath(entry, "path", item.path);
            JsonShapes::setPath(entry, "trashedPath", item.trashedPath);
            entry["throughHelper"] = item.throughHelper;
            entry["inTrash"] = item.isInTrash();
            items.push_back(std::move(entry));
        }
        // "what" and "bundleID" are written unchanged, without printable, because the JSON
        // serializer escapes control characters itself. An absent bundle ID becomes null.
        list.push_back({{"id", record.id},
                        {"time", record.isoTime()},
                        {"what", record.what},
                        {"bundleID", JsonShapes::optional(record.bundleID)},
                        {"items", std::move(items)}});
    }
    return list;
}

// "2025-06-12 10:15 UTC" from the record's ISO time.
std::string shownTime(const RemovalRecord& record) {
    // Keeps the first ten characters and the five that start at index 11, dropping the character
    // at index 10 between them. Anything after those five characters is left out.
    std::string time = record.isoTime();
    return time.substr(0, 10) + " " + time.substr(11, 5) + " UTC";
}

void printRecords(const std::vector<RemovalRecord>& records, const Invocation& invocation,
                  std::ostream& out) {
    // Colour is used only when main() found standard output to be a terminal and NO_COLOR unset.
    const TextStyle style(invocation.terminal.colour);
    const auto& home = invocation.locations.home;
    // Two columns with empty headings: the item's state, and its place, which is shortened in the
    // middle.
    TextTable table({{"", TextTable::Align::left},
                     {"", TextTable::Align::left, TextTable::Shorten::inMiddle, 16}},
                    false, 2);
    for (const RemovalRecord& record : records) {
        // The name and bundle ID pass through printable, so a control character in them cannot
        // break the section's heading line.
        std::string title =
            record.id + "  " + shownTime(record) + "  " + DisplayText::printable(record.what);
        if (record.bundleID)
            title += " (" + DisplayText::printable(*record.bundleID) + ")";
        table.addSection(std::move(title));
        for (const TrashedItem& item : record.items) {
            const std::string place = PathDisplay::abbreviated(item.path, home);
            // The helper case is tested first, so an item the helper moved always shows as a
            // system item with its Trash place, whether or not it is still in the Trash.
            if (item.throughHelper)
                table.addRow({{"system item", Tone::caution},
                              place + " → " + PathDisplay::abbreviated(item.trashedPath, home)});
            else if (item.isInTrash())
                table.addRow({{"in the Trash", Tone::good}, place});
            else
                table.addRow({{"gone", Tone::secondary}, place});
        }
    }
    table.print(out, style);
    // The footer is printed even when there are no records, so an empty journal still gets one
    // line. The count takes the singular form for exactly one record.
    out << style.apply(Tone::secondary, records.empty()
                                            ? std::string("No removals to put back.")
                                            : std::to_string(records.size()) +
                                                  (records.size() == 1 ? " removal" : " removals") +
                                                  " recorded; put one back with "
                                                  "`dustwick-cli restore ID`.")
        << '\n';
}

class HistoryCommand final : public Command {
public:
    std::string_view name() const override { return "history"; }
    std::string_view summary() const override {
        return "list the recorded removals that can be put back";
    }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] history\n"
               "\n"
               "Lists the removals recorded in the journal, newest first: when, what was\n"
               "removed, and each item's place with whether it is still in the Trash.\n"
               "Items the Dustwick helper moved are system items: `restore` lists them\n"
               "with their place in the Trash but does not put them back. The journal\n"
               "keeps the last 100 removals, and drops those whose items have all left\n"
               "the Trash. A record that cannot be read is reported and skipped.\n"
               "\n"
               "Exit status: 0; 2 for a usage error.\n"
               "\n"
               "JSON: [{\"id\", \"time\", \"what\", \"bundleID\", \"items\": [{\"path\",\n"
               "\"trashedPath\", \"throughHelper\", \"inTrash\"}]}], newest first.\n";
    }

    // Options are parsed before the journal is read, so a usage error reads nothing. Skipped
    // journal files are reported on err before the listing, and the answer is still success.
    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseOptions(invocation.arguments);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());
        const auto listing = RemovalJournal(invocation.locations).records();
        JournalProblems::report(listing.problems, err, name());
        if (invocation.json)
            JsonShapes::print(out, document(listing.records));
        else
            printRecords(listing.records, invocation, out);
        return ExitStatus::success;
    }
};

} // namespace

// Each call returns a new command object. The class has no fields, so nothing carries over between
// runs.
std::unique_ptr<Command> makeHistoryCommand() {
    return std::make_unique<HistoryCommand>();
}

} // namespace dustwick::cli
