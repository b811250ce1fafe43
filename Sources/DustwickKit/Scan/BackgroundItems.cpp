// SPDX-License-Identifier: MIT
#include "Scan/BackgroundItems.h"

#include "Platform/Decimal.h"
#include "Platform/FileManager.h"
#include "Platform/FilePath.h"
#include "Platform/ProcessRunner.h"
#include "Platform/Utf8.h"

#include <algorithm>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace dustwick::BackgroundItems {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view sectionHeaderPrefix = "Records for UID ";
constexpr std::string_view recordStartPrefix = "UUID:";
constexpr std::string_view fileURLPrefix = "file://";
constexpr std::string_view nullValue = "(null)";
constexpr std::string_view developerKind = "developer";
constexpr std::string_view untypedKind = "item";
constexpr std::string_view enabledMark = "enabled";
constexpr std::string_view dumpArgument = "dumpbtm";
constexpr std::string_view sudoUserVariable = "SUDO_UID";

// The two system user ids whose sections hold entries that concern everyone:
// root's and the one the system registers shared services under.
constexpr std::int64_t rootUID = 0;
constexpr std::int64_t sharedUID = -2;

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The `index`-th piece of `text` split at spaces, empty pieces dropped.
std::optional<std::string_view> word(std::string_view text, std::size_t index) {
    std::size_t position = 0;
    for (std::size_t found = 0;; ++found) {
        position = text.find_first_not_of(' ', position);
        if (position == std::string_view::npos)
            return std::nullopt;
        const std::size_t end = std::min(text.find(' ', position), text.size());
        if (found == index)
            return text.substr(position, end - position);
        position = end;
    }
}

// A user id of a section header or of SUDO_UID: read as the system's own
// integer conversion reads it, which takes a sign of either kind.
std::optional<std::int64_t> userID(std::string_view text) {
    return Decimal::parse<std::int64_t>(text, Decimal::Sign::plusOrMinus);
}

// The records leave this library as JSON, which carries nothing but valid
// UTF-8: every text taken from the dump has its bad bytes as U+FFFD.
std::optional<std::string> nonEmptyText(const std::optional<std::string_view>& value) {
    if (!value || value->empty())
        return std::nullopt;
    return Utf8::repaired(*value);
}

// A path the result may carry: one that names a file the system could hold
// and that prints. A NUL would also cut the path short at every system call.
std::optional<fs::path> usablePath(std::string path) {
    if (path.find('\0') != std::string::npos || !Utf8::isValid(path))
        return std::nullopt;
    return FilePath::standardized(path);
}

bool equalIgnoringASCIICase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The path of a "file://" URL: the host must be empty or "localhost" (a
// file on another machine is nothing this Mac can look at), the query and
// fragment are not part of it, control characters make the URL invalid, and
// percent escapes are decoded.
std::optional<fs::path> fileURLPath(std::string_view url) {
    const std::string_view rest = url.substr(fileURLPrefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !equalIgnoringASCIICase(host, "localhost"))
        return std::nullopt;
    std::string_view path = rest.substr(slash);
    path = path.substr(0, path.find_first_of("?#"));
    if (std::any_of(path.begin(), path.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        }))
        return std::nullopt;
    std::optional<std::string> decoded = FilePath::percentDecoded(path);
    if (!decoded)
        return std::nullopt;
    return usablePath(std::move(*decoded));
}

bool isAbsoluteURL(std::string_view value) {
    return value.starts_with(fileURLPrefix) || value.starts_with('/');
}

// The location an absolute "URL" value names. Newer systems print a plain
// path ("/Applications/Foo.app") where older ones printed a file URL; the
// path is taken as it is, with no percent decoding, since it is no URL.
std::optional<fs::path> absoluteLocation(std::string_view value) {
    if (value.starts_with(fileURLPrefix))
        return fileURLPath(value);
    if (value.starts_with('/'))
        return usablePath(std::string(value));
    return std::nullopt;
}

// The fields of one record that the result is built from; the dump prints
// many more, which nothing reads. Views into the dump. A value printed as
// "(null)" is held as empty.
struct Record {
    std::optional<std::string_view> identifier;
    std::optional<std::string_view> name;
    std::optional<std::string_view> type;
    std::optional<std::string_view> disposition;
    std::optional<std::string_view> developerName;
    std::optional<std::string_view> parentIdentifier;
    std::optional<std::string_view> url;
    bool hasUUID = false;

    bool isEmpty() const {
        return !identifier && !name && !type && !disposition && !developerName &&
               !parentIdentifier && !url && !hasUUID;
    }

    void set(std::string_view key, std::string_view value) {
        if (key == "Identifier")
            identifier = value;
        else if (key == "Name")
            name = value;
        else if (key == "Type")
            type = value;
        else if (key == "Disposition")
            disposition = value;
        else if (key == "Developer Name")
            developerName = value;
        else if (key == "Parent Identifier")
            parentIdentifier = value;
        else if (key == "URL")
            url = value;
        else if (key == "UUID")
            hasUUID = true;
    }
};

// The records of the accepted sections, in dump order.
std::vector<Record> records(std::string_view dump, std::int64_t uid) {
    std::vector<Record> finished;
    Record current;
    // Records before the first section header count.
    bool isAccepted = true;
    const auto finish = [&] {
        Record record = std::exchange(current, {});
        if (!record.isEmpty() && isAccepted)
            finished.push_back(std::move(record));
    };

    std::size_t start = 0;
    while (start <= dump.size()) {
        const std::size_t end = std::min(dump.find('\n', start), dump.size());
        const std::string_view line = trimmed(dump.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;

        if (line.starts_with(sectionHeaderPrefix)) {
            finish();
            const std::optional<std::string_view> userWord = word(line, 3);
            const std::optional<std::int64_t> user = userWord ? userID(*userWord) : std::nullopt;
            isAccepted = user && (*user == uid || *user == rootUID || *user == sharedUID);
            continue;
        }
        if (line.starts_with(recordStartPrefix))
            finish();

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, colon));
        std::string_view value = trimmed(line.substr(colon + 1));
        if (key.empty())
            continue;
        if (value == nullValue)
            value = {};
        current.set(key, value);
    }
    finish();
    return finished;
}

std::optional<BackgroundItem>
item(const Record& record, const std::unordered_map<std::string_view, fs::path>& parentURLs) {
    if (!record.identifier || record.identifier->empty() || !record.name || record.name->empty())
        return std::nullopt;
    const std::string_view kind = word(record.type.value_or(""), 0).value_or(untypedKind);
    if (kind == developerKind)
        return std::nullopt;

    BackgroundItem result;
    result.identifier = Utf8::repaired(*record.identifier);
    result.name = Utf8::repaired(*record.name);
    result.developer = nonEmptyText(record.developerName);
    result.kind = Utf8::repaired(kind);
    result.isEnabled = record.disposition.value_or("").find(enabledMark) != std::string_view::npos;
    result.parentIdentifier = nonEmptyText(record.parentIdentifier);

    const std::string_view url = record.url.value_or("");
    if (isAbsoluteURL(url)) {
        result.url = absoluteLocation(url);
    } else if (!url.empty() && record.parentIdentifier) {
        // A login item inside its application's bundle names its place
        // relative to the application.
        const auto parent = parentURLs.find(*record.parentIdentifier);
        if (parent != parentURLs.end()) {
            const std::string component = FilePath::percentDecoded(url).value_or(std::string(url));
            result.url = usablePath(parent->second.native() + "/" + component);
        }
    }
    return result;
}

} // namespace

std::vector<BackgroundItem> parse(std::string_view dump, std::int64_t uid) {
    const std::vector<Record> found = records(dump, uid);

    // Every record with an absolute location may be a parent, developer
    // records and nameless ones included; a later one replaces an earlier.
    std::unordered_map<std::string_view, fs::path> parentURLs;
    for (const Record& record : found) {
        if (!record.identifier || record.identifier->empty() || !record.url ||
            !isAbsoluteURL(*record.url))
            continue;
        if (std::optional<fs::path> url = absoluteLocation(*record.url))
            parentURLs.insert_or_assign(*record.identifier, std::move(*url));
    }

    std::vector<BackgroundItem> items;
    for (const Record& record : found) {
        if (std::optional<BackgroundItem> converted = item(record, parentURLs))
            items.push_back(std::move(*converted));
    }
    return items;
}

std::vector<StaleBackgroundItem> stale(const std::vector<BackgroundItem>& items,
                                       const fs::path& trash) {
    const std::string trashPrefix = FilePath::standardized(trash).native() + "/";

    std::vector<StaleBackgroundItem> result;
    for (const BackgroundItem& item : items) {
        if (!item.url)
            continue;
        const std::string path = FilePath::withoutTrailingSlashes(*item.url);
        const bool exists =
            path.find('\0') == std::string::npos && FileManager::fileExists(fs::path(path));
        if (path.starts_with(trashPrefix))
            result.push_back({item, exists ? StaleReason::appInTrash : StaleReason::appMissing});
        else if (!exists)
            result.push_back({item, StaleReason::appMissing});
    }
    return result;
}

std::optional<std::string> readDatabase(const fs::path& tool) {
    auto result =
        ProcessRunner::run(tool, {std::string(dumpArgument)}, ProcessRunner::Output::capture);
    if (!result || !result->succeeded() || result->output.empty() || !Utf8::isValid(result->output))
        return std::nullopt;
    return std::move(result->output);
}

std::int64_t callerUID(const std::map<std::string, std::string>& environment) {
    const auto entry = environment.find(std::string(sudoUserVariable));
    if (entry != environment.end()) {
        if (const std::optional<std::int64_t> uid = userID(entry->second))
            return *uid;
    }
    return static_cast<std::int64_t>(getuid());
}

} // namespace dustwick::BackgroundItems
