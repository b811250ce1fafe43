// SPDX-License-Identifier: MIT
#include "Remove/RemovalJournal.h"

#include "Platform/FilePath.h"
#include "Platform/LinkFreeFolder.h"
#include "Scan/LeftoverCatalog.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>
#include <random>
#include <system_error>
#include <utility>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view extension = ".json";
// A new record's name is tried with this many random tails before the
// journal gives up; two removals in one second share only the time.
constexpr int namingAttempts = 64;

std::string reason(int errnum) {
    return std::generic_category().message(errnum);
}

bool isRecordName(const std::string& name) {
    return name.size() > extension.size() && !name.starts_with('.') && name.ends_with(extension);
}

std::string idOf(const std::string& name) {
    return name.substr(0, name.size() - extension.size());
}

// The time in the compact form that starts an id ("20250612T101530Z"),
// followed by a random tail.
std::string newID(std::chrono::sys_seconds time) {
    const std::time_t seconds = time.time_since_epoch().count();
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device source;
    std::string id = std::string(stamp) + "-";
    for (int digit = 0; digit < 8; ++digit)
        id += digits[source() % 16];
    return id;
}

bool anyInTrash(const RemovalRecord& record) {
    return std::any_of(record.items.begin(), record.items.end(),
                       [](const TrashedItem& item) { return item.isInTrash(); });
}

// The record names of `folder`, newest first: ids start with the time.
std::vector<std::string> recordNames(const LinkFreeFolder& folder) {
    std::vector<std::string> names;
    if (auto entries = folder.entryNames()) {
        for (std::string& name : *entries) {
            if (isRecordName(name))
                names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

std::optional<RemovalRecord> readRecord(const LinkFreeFolder& folder, const std::string& name,
                                        std::vector<RemovalJournal::Problem>& problems) {
    const auto report = [&](std::string why) {
        problems.push_back({folder.path() / name, std::move(why)});
        return std::nullopt;
    };
    const auto text = folder.readFile(name, RemovalJournal::largestRecord);
    if (!text)
        return report(reason(text.error()));
    auto record = RemovalRecord::fromJson(idOf(name), *text);
    if (!record)
        return report(record.error());
    return std::move(*record);
}

// Drops the records past the newest `keptRecords` and those whose items
// have all left the Trash. A file that is no readable record stays: it is
// reported, and nothing of it is known. Another process may drop the same
// file meanwhile; that is no failure.
void prune(const LinkFreeFolder& folder) {
    const std::vector<std::string> names = recordNames(folder);
    std::vector<RemovalJournal::Problem> ignored;
    for (std::size_t index = 0; index < names.size(); ++index) {
        bool drop = index >= RemovalJournal::keptRecords;
        if (!drop) {
            const auto record = readRecord(folder, names[index], ignored);
            drop = record && !anyInTrash(*record);
        }
        if (drop)
            static_cast<void>(folder.removeFile(names[index]));
    }
}

} // namespace

RemovalJournal::RemovalJournal(const Locations& locations)
    // The home folder may lie behind a link, the user's own setting; nothing
    // below it is reached through one.
    : m_home(FilePath::resolvingSymlinks(locations.home)) {
    m_folder = m_home / "Library" / "Application Support" /
               std::string(LeftoverCatalog::ownFolderName) / "Removals";
}

tl::expected<std::optional<RemovalRecord>, std::string>
RemovalJournal::add(std::string what, std::optional<std::string> bundleID,
                    std::vector<TrashedItem> items,
                    std::chrono::system_clock::time_point time) const {
    if (items.empty())
        return std::nullopt;
    const auto failed = [&](int errnum) {
        return tl::unexpected("the removal could not be recorded in \u201C" + m_folder.native() +
                              "\u201D: " + reason(errnum));
    };
    const auto folder = LinkFreeFolder::openMaking(m_folder, m_home, 0700);
    if (!folder)
        return failed(folder.error());
    RemovalRecord record{{},
                         std::chrono::floor<std::chrono::seconds>(time),
                         std::move(what),
                         std::move(bundleID),
                         std::move(items)};
    const std::string document = record.json();
    int error = EEXIST;
    for (int attempt = 0; attempt < namingAttempts && error == EEXIST; ++attempt) {
        record.id = newID(record.time);
        const auto written = folder->createFile(record.id + std::string(extension), document);
        error = written ? 0 : written.error();
    }
    if (error != 0)
        return failed(error);
    prune(*folder);
    return record;
}

RemovalJournal::Listing RemovalJournal::records() const {
    Listing listing;
    const auto folder = LinkFreeFolder::open(m_folder);
    if (!folder) {
        if (folder.error() != ENOENT)
            listing.problems.push_back({m_folder, reason(folder.error())});
        return listing;
    }
    for (const std::string& name : recordNames(*folder)) {
        auto record = readRecord(*folder, name, listing.problems);
        if (record && anyInTrash(*record))
            listing.records.push_back(std::move(*record));
    }
    return listing;
}

std::optional<RemovalRecord> RemovalJournal::find(std::string_view id,
                                                  std::vector<Problem>& problems) const {
    const auto folder = LinkFreeFolder::open(m_folder);
    if (!folder) {
        if (folder.error() != ENOENT)
            problems.push_back({m_folder, reason(folder.error())});
        return std::nullopt;
    }
    for (const std::string& name : recordNames(*folder)) {
        if (!id.empty() && idOf(name) != id)
            continue;
        if (auto record = readRecord(*folder, name, problems))
            return record;
    }
    return std::nullopt;
}

} // namespace dustwick
