// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/DisplayText.h"
#include "CLI/ExitStatus.h"
#include "CLI/JsonShapes.h"
#include "CLI/ProgressIndicator.h"
#include "CLI/TextTable.h"
#include "Platform/Decimal.h"
#include "Platform/FileManager.h"
#include "Protocol/HelperProtocol.h"
#include "Remove/HelperCalls.h"
#include "Scan/BackgroundItems.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dustwick::cli {

namespace {

namespace fs = std::filesystem;

// Three options, each declared with its flag set to true; `run` reads each one through
// `parsed->value`, and the command takes no TARGET.
constexpr std::array<OptionSpec, 3> options{{{"--dump", true}, {"--uid", true}, {"--trash", true}}};

// The largest dump read: what the daemon may send as its reply (a whole
// machine's database), so that a file and the daemon are held to one limit.
// A file past it, or one that never ends (/dev/zero), is refused rather than
// filling the memory.
constexpr std::size_t maximumDumpSize = HelperProtocol::maximumReplySize;

// The whole of what `descriptor` holds, or the reason it cannot be read:
// also when it holds more than `maximumDumpSize` bytes, of which no more
// than one past the limit is read.
tl::expected<std::string, std::string> readAll(int descriptor) {
    // Collects the bytes read so far; the caps below keep its size at no more than one byte past
    // `maximumDumpSize`.
    std::string text;
    char buffer[65536];
    for (;;) {
        // A read never asks for more than reaches one byte past the limit. With L as the limit and
        // L bytes already held, `wanted` is 1, and that extra byte takes the size to L+1, which
        // fails below. The subtraction cannot wrap, because the function returns as soon as the
        // size passes L.
        const std::size_t wanted = std::min(sizeof buffer, maximumDumpSize + 1 - text.size());
        const auto count = read(descriptor, buffer, wanted);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
            // The message gives the limit in whole MiB: the shift by 20 divides by 1048576 and
            // truncates.
            if (text.size() > maximumDumpSize)
                return tl::unexpected("it is larger than " + std::to_string(maximumDumpSize >> 20) +
                                      " MiB");
        } else if (count == 0) {
            // A read of zero is the end of input, so whatever has been collected, possibly
            // nothing, is the dump.
            return text;
        } else if (errno != EINTR) {
            return tl::unexpected(std::string(std::strerror(errno)));
        }
    }
}

// "-" means standard input, which is read but never closed. Any other value is opened as a file.
tl::expected<std::string, std::string> readDump(const std::string& file) {
    if (file == "-") {
        auto text = readAll(STDIN_FILENO);
        if (!text)
            return tl::unexpected("cannot read the dump from standard input: " + text.error());
        return text;
    }
    // O_CLOEXEC keeps the descriptor from being inherited by processes this program may start.
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return tl::unexpected("cannot read the dump " + Diagnostics::quoted(file) + ": " +
                              std::strerror(errno));
    auto text = readAll(descriptor);
    // The descriptor is closed whether or not the read succeeded, before the result is examined.
    close(descriptor);
    if (!text)
        return tl::unexpected("cannot read the dump " + Diagnostics::quoted(file) + ": " +
                              text.error());
    return text;
}

// Used for both the "items" list and each stale entry's "item", so the two share one shape; the
// url goes through `setPath` and the optional fields through `JsonShapes::optional`.
JsonShapes::Json itemJson(const BackgroundItem& item) {
    JsonShapes::Json object{{"identifier", item.identifier},
                            {"name", item.name},
                            {"developer", JsonShapes::optional(item.developer)},
                            {"kind", item.kind},
                            {"isEnabled", item.isEnabled}};
    JsonShapes::setPath(object, "url", item.url);
    object["parentIdentifier"] = JsonShapes::optional(item.parentIdentifier);
    return object;
}

// Only `appInTrash` gets its own wording; any other reason reads "Its app is gone".
std::string_view reasonText(StaleReason reason) {
    return reason == StaleReason::appInTrash ? "Its app is in the Trash" : "Its app is gone";
}

class StartupCommand final : public Command {
public:
    std::string_view name() const override { return "startup"; }
    std::string_view summary() const override {
        return "list startup items whose application is gone or in the Trash";
    }
    std::string_view help() const override {
        return "Usage: dustwick-cli [--json] startup [--dump FILE] [--uid N] [--trash DIR]\n"
               "\n"
               "Reads the database of login items and background services and lists the\n"
               "stale entries: those whose application is missing or lies in the Trash.\n"
               "Nothing is changed; their switches are in System Settings.\n"
               "\n"
               "  --dump FILE  read the database dump (as \"sfltool dumpbtm\" prints it) from\n"
               "               FILE, or from standard input for \"-\"; without it the dump\n"
               "               is asked of the Dustwick helper\n"
               "  --uid N      the user whose entries count (default: the real user id);\n"
               "               the entries of user ids 0 and -2 always count\n"
               "  --trash DIR  the Trash folder (default: ~/.Trash)\n"
               "\n"
               "A dump that cannot be read, or is larger than 64 MiB, ends the command\n"
               "with status 2.\n"
               "\n"
               "JSON: {\"total\", \"items\": [item], \"stale\": [{\"item\", \"reason\"}]} with\n"
               "item = {\"identifier\", \"name\", \"developer\", \"kind\", \"isEnabled\", "
               "\"url\",\n"
               "\"parentIdentifier\"}; reason \"appInTrash\" or \"appMissing\".\n";
    }

    int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const override {
        const auto parsed = parseOptions(invocation.arguments, options);
        if (!parsed)
            return Diagnostics::usageError(err, name(), parsed.error());
        // Stored as a signed 64-bit value so that a negative id such as -2 can be represented.
        std::int64_t uid = getuid();
        if (const auto text = parsed->value("--uid")) {
            // `Sign::minus` lets the parser accept a leading minus, so `--uid -2` can be given.
            const auto number = Decimal::parse<std::int64_t>(*text, Decimal::Sign::minus);
            if (!number)
                return Diagnostics::usageError(err, name(),
                                               "option '--uid' needs a decimal user id, not " +
                                                   Diagnostics::quoted(*text));
            uid = *number;
        }
        std::optional<fs::path> trash;
        if (const auto folder = parsed->value("--trash")) {
            // An empty --trash value is refused as a usage error; any other folder is made
            // absolute against the working folder.
            if (folder->empty())
                return Diagnostics::usageError(err, name(), "option '--trash' needs a folder");
            trash = fs::absolute(*folder);
        }

        std::string dump;
        // Given --dump, the helper is never asked, and a dump that cannot be read is a refusal.
        if (const auto file = parsed->value("--dump")) {
            auto text = readDump(*file);
            if (!text)
                return Diagnostics::refusal(err, name(), text.error());
            dump = std::move(*text);
        } else {
            // With no helper serving this program there is nothing to ask, and the message points
            // to --dump.
            if (!invocation.helper.servesThisProgram)
                return Diagnostics::refusal(err, name(),
                                            "the startup-item database could not be read: " +
                                                HelperEndpoint::notServedReason() +
                                                " (--dump FILE reads a dump)");
            // Declared outside the block so the answer outlives the progress indicator, which
            // writes to `err` like the refusals below.
            HelperCalls::Answer<std::optional<std::string>> answer;
            {
                ProgressIndicator progress(err, invocation.terminal.progress,
                                           "Reading startup items through the Dustwick helper…");
                answer = HelperCalls::tryReadBackgroundItems(invocation.helper.socket);
            }
            // The outer expected fails when the helper gave no answer at all; the inner optional
            // is empty when it answered without a dump.
            if (!answer)
                return Diagnostics::refusal(
                    err, name(),
                    "the startup-item database could not be read: the Dustwick helper did not "
                    "answer (" +
                        answer.error().reason + "; --dump FILE reads a dump)");
            // The tool that reads the database comes with macOS; where it
            // is missing, nobody's rights would make the daemon answer.
            const fs::path& tool = invocation.locations.sfltool;
            // For an empty answer, a missing sfltool is checked first, since no rights would help
            // there; only otherwise is the cause taken to be that the user is not an
            // administrator.
            if (!*answer && !FileManager::fileExists(tool))
                return Diagnostics::refusal(
                    err, name(),
                    "the startup-item database could not be read: " + tool.native() +
                        ", the tool that reads it, does not exist on this system (it comes with "
                        "macOS; --dump FILE reads a dump)");
            if (!*answer)
                return Diagnostics::refusal(
                    err, name(),
                    "the startup-item database could not be read: the Dustwick helper had no "
                    "dump to give (it reads the database for administrators only; --dump FILE "
                    "reads a dump)");
            // Both layers hold a value here, so the dump is moved out of the answer.
            dump = std::move(**answer);
        }

        // Parsing keeps entries by `uid`; the help text adds that ids 0 and -2 always count.
        const auto items = BackgroundItems::parse(dump, uid);
        // An explicit --trash folder replaces the default Trash location when judging which items
        // are stale.
        const auto staleItems =
            BackgroundItems::stale(items, trash.value_or(invocation.locations.trashFolder()));

        if (invocation.json) {
            auto itemList = JsonShapes::Json::array();
            for (const auto& item : items)
                itemList.push_back(itemJson(item));
            auto staleList = JsonShapes::Json::array();
            for (const auto& stale : staleItems)
                staleList.push_back(
                    {{"item", itemJson(stale.item)}, {"reason", rawValue(stale.reason)}});
            JsonShapes::print(out, {{"total", items.size()},
                                    {"items", std::move(itemList)},
                                    {"stale", std::move(staleList)}});
            return ExitStatus::success;
        }

        const TextStyle style(invocation.terminal.colour);
        out << style.apply(Tone::heading, "Startup items") << '\n';
        // When nothing is stale, a single line with the total replaces the table.
        if (staleItems.empty()) {
            out << style.apply(Tone::good, "Nothing left behind.") << ' ' << "All " << items.size()
                << " startup items belong to installed apps.\n";
            return ExitStatus::success;
        }
        TextTable table({{"", TextTable::Align::left},
                         {"Name", TextTable::Align::left, TextTable::Shorten::atEnd, 12, 2},
                         {"Kind", TextTable::Align::left, TextTable::Shorten::atEnd, 6},
                         {"Why it is stale", TextTable::Align::left},
                         {"Developer", TextTable::Align::left, TextTable::Shorten::atEnd, 10}},
                        true, 2);
        for (const auto& stale : staleItems) {
            // An enabled stale item is shown as "on" in the caution tone; a disabled one is shown
            // dimmed.
            table.addRow({stale.item.isEnabled ? TextTable::Cell("on", Tone::caution)
                                               : TextTable::Cell("off", Tone::secondary),
                          stale.item.name,
                          {stale.item.kind, Tone::secondary},
                          std::string(reasonText(stale.reason)),
                          {stale.item.developer.value_or(""), Tone::secondary}});
        }
        table.print(out, style);
        // The startup screen's footer, word for word.
        const std::string footer =
            std::to_string(staleItems.size()) + " of " + std::to_string(items.size()) +
            " items. Harmless — nothing behind them can launch, and macOS offers no "
            "way to remove the entries. Their switches are in System Settings.";
        // The footer is wrapped to 80 columns and each line is dimmed separately.
        for (const auto& line : DisplayText::wrapped(footer, 80))
            out << style.apply(Tone::secondary, line) << '\n';
        return ExitStatus::success;
    }
};

} // namespace

// Factory through which the command is handed out as a `Command`.
std::unique_ptr<Command> makeStartupCommand() {
    return std::make_unique<StartupCommand>();
}

} // namespace dustwick::cli
