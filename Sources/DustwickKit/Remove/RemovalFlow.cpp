// SPDX-License-Identifier: MIT
#include "Remove/RemovalFlow.h"

#include "Platform/FileManager.h"
#include "Platform/FilePath.h"
#include "Platform/ItemIdentity.h"
#include "Platform/Unicode.h"
#include "Protocol/HelperProtocol.h"
#include "Remove/Trasher.h"
#include "Scan/BackgroundItems.h"
#include "Scan/FileSize.h"
#include "Scan/LaunchAgents.h"
#include "Scan/LeftoverCatalog.h"
#include "Scan/Matcher.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <system_error>

namespace dustwick::RemovalFlow {
namespace {

namespace fs = std::filesystem;
using HelperMessages = std::map<std::string, std::string>;
// The authority's refusals of the daemon's requests, put after every other
// failure. The daemon gives the same refusal for every path of a request, so
// the items it kept share one line.
using Refusals = std::vector<RemovalFailure>;

using Reason = RemovalFailure::Reason;

void noteFailure(RemovalOutcome& outcome, const fs::path& url, Reason reason,
                 std::string detail = {}) {
    outcome.failures.push_back({url, reason, std::move(detail)});
}

// The failure the daemon's message for `url` stands for.
RemovalFailure helperFailure(const fs::path& url, const std::string& message) {
    switch (HelperProtocol::readTrashMessage(message)) {
    case TrashMessage::partlyHandedOver:
        return {url, Reason::partlyHandedOver, message};
    case TrashMessage::connectionFailed:
        return {url, Reason::helperUnreachable, message};
    case TrashMessage::notAuthorized:
    case TrashMessage::noAuthenticationAgent:
        return {url, Reason::notAuthorized, message};
    default:
        return {url, Reason::helperRefused, message};
    }
}

// The selected leftovers that `belongs` admits, one entry per URL, in the
// order of `items`. Copies: the scan loses entries while they are worked on.
std::vector<LeftoverItem> selectedItems(const ScanResult& scan,
                                        const std::function<bool(const LeftoverItem&)>& belongs) {
    std::vector<LeftoverItem> result;
    for (const SelectableItem& row : scan.items) {
        if (!row.isSelected || !belongs(row.item))
            continue;
        const bool seen = std::any_of(result.begin(), result.end(), [&](const LeftoverItem& item) {
            return item.url == row.id();
        });
        if (!seen)
            result.push_back(row.item);
    }
    return result;
}

void noteMoved(RemovalOutcome& outcome, const fs::path& url, TrashedItem trashed) {
    auto& items = outcome.scan.items;
    const auto first = std::find_if(items.begin(), items.end(),
                                    [&](const SelectableItem& row) { return row.id() == url; });
    if (first != items.end())
        outcome.movedSize += first->item.sizeBytes.value_or(0);
    std::erase_if(items, [&](const SelectableItem& row) { return row.id() == url; });
    outcome.movedURLs.push_back(url);
    outcome.trashed.push_back(std::move(trashed));
}

// The bundle is in the Trash, with `trashed` when it got there on its own
// rather than inside a leftover already listed.
void noteBundleMoved(RemovalOutcome& outcome, std::optional<TrashedItem> trashed) {
    if (trashed) {
        outcome.movedURLs.push_back(outcome.scan.app.bundleURL);
        outcome.trashed.push_back(std::move(*trashed));
        outcome.movedSize += outcome.scan.appBundleSize.value_or(0);
    }
    outcome.scan.appBundleSelected = false;
    outcome.scan.appBundleSize.reset();
    outcome.isBundleMoved = true;
}

void noteRefused(RemovalOutcome& outcome, Refusals& refusals, RemovalFailure refusal) {
    if (HelperProtocol::readTrashMessage(refusal.detail) == TrashMessage::noAuthenticationAgent)
        outcome.needsAuthenticationAgent = true;
    refusals.push_back(std::move(refusal));
}

// Reads the daemon's answer for `url` into the failures, or into `refusals`
// for the authority's; true when the item is in the Trash. The daemon names
// only the paths it did not move cleanly, exactly as they were sent.
bool readHelperAnswer(RemovalOutcome& outcome, Refusals& refusals, const HelperMessages& messages,
                      const fs::path& url) {
    const auto found = messages.find(url.native());
    if (found == messages.end())
        return true;
    RemovalFailure failure = helperFailure(url, found->second);
    if (failure.reason == Reason::notAuthorized) {
        noteRefused(outcome, refusals, std::move(failure));
        return false;
    }
    outcome.failures.push_back(std::move(failure));
    return outcome.failures.back().isMoved();
}

// An item handed to the daemon, taken before it moves: the daemon names
// only the items it did not move, not where the others went.
struct HelperMove {
    fs::path url;
    fs::path place; // the real place: the folder's links resolved
    std::optional<ItemIdentity> identity;

    static HelperMove before(const fs::path& url) {
        return {url,
                FilePath::resolvingSymlinks(FilePath::deletingLastPathComponent(url)) /
                    FilePath::lastPathComponent(url),
                ItemIdentity::of(url)};
    }

    // Where the item lies in the user's Trash now. The daemon moves it under
    // its own name or the first free numbered one, so the entries of those
    // names are looked at in turn, until one is the item or a name is free;
    // when none is found the record keeps the plain name, and the identity
    // tells later that the entry there is not this item.
    TrashedItem trashed(const Locations& locations) const {
        const fs::path trash = locations.trashFolder();
        const std::string name = FilePath::lastPathComponent(place);
        fs::path found = trash / name;
        for (std::uint64_t number = 1; identity && number <= maximumNumber; ++number) {
            const fs::path candidate =
                trash / (number == 1 ? name : FilePath::numberedName(name, number));
            const std::optional<ItemIdentity> entry = ItemIdentity::of(candidate);
            if (!entry)
                break;
            if (*entry == *identity) {
                found = candidate;
                break;
            }
        }
        return {place, found, identity.value_or(ItemIdentity{}), true, std::nullopt};
    }

    // A Trash with this many items of one name is not searched further.
    static constexpr std::uint64_t maximumNumber = 10'000;
};

void moveSystemItems(RemovalOutcome& outcome, Refusals& refusals, const RemovalServices& services) {
    std::vector<fs::path> urls;
    for (const LeftoverItem& item : selectedItems(outcome.scan, [&](const LeftoverItem& leftover) {
             return LeftoverCatalog::isSystemPath(leftover.url, services.locations);
         }))
        urls.push_back(item.url);
    if (urls.empty())
        return;
    if (const auto refusal = helperRefusal(services)) {
        for (const fs::path& url : urls)
            noteFailure(outcome, url, Reason::systemItemNotForHelper, *refusal);
        return;
    }
    if (!services.isHelperEnabled) {
        for (const fs::path& url : urls)
            noteFailure(outcome, url, Reason::helperNotEnabled);
        return;
    }
    std::vector<HelperMove> moves;
    for (const fs::path& url : urls)
        moves.push_back(HelperMove::before(url));
    const HelperMessages messages = services.trashSystemItems(urls);
    for (const HelperMove& move : moves) {
        if (readHelperAnswer(outcome, refusals, messages, move.url))
            noteMoved(outcome, move.url, move.trashed(services.locations));
    }
}

void moveUserItems(RemovalOutcome& outcome, const RemovalServices& services) {
    const std::string& bundleID = outcome.scan.app.bundleID;
    const auto userItems = selectedItems(outcome.scan, [&](const LeftoverItem& leftover) {
        return !LeftoverCatalog::isSystemPath(leftover.url, services.locations);
    });
    for (const LeftoverItem& item : userItems) {
        // A loaded agent would be started again by launchd from the file's
        // old place, or keep running from the Trash; an agent of another
        // application is not ours to stop, though its file goes when chosen.
        // An agent the extended rules added is the application's although
        // its label does not say so: that is why those rules found it.
        std::optional<std::string> unloadedAgent;
        if (item.launchAgent && item.launchAgent->isLoaded &&
            (item.rule || LaunchAgents::belongsTo(*item.launchAgent, bundleID))) {
            // Answered false also for a job that is not in the user's domain:
            // the file moves all the same.
            [[maybe_unused]] const bool unloaded =
                LaunchAgents::unload(item.launchAgent->label, services.locations.launchctl);
            unloadedAgent = item.launchAgent->label;
        }
        auto moved = services.trash(item.url);
        if (moved) {
            moved->unloadedAgent = std::move(unloadedAgent);
            noteMoved(outcome, item.url, std::move(*moved));
        } else
            noteFailure(outcome, item.url, Reason::notMoved,
                        Trasher::localizedDescription(moved.error()));
    }
}

// Where the link at `link` leads: its absolute path with every link
// resolved, or, when it leads nowhere, the link's own text.
std::string linkTarget(const fs::path& link) {
    if (FileManager::fileExists(link))
        return FilePath::resolvingSymlinks(link).native();
    std::error_code error;
    const fs::path text = fs::read_symlink(link, error);
    return error ? std::string() : text.native();
}

// Whether the item at `bundle` is itself a symbolic link; asked without a
// trailing slash, which would follow the link.
bool isLink(const fs::path& bundle) {
    const auto properties = FileManager::itemProperties(FilePath::withoutTrailingSlashes(bundle));
    return properties && properties->isSymbolicLink;
}

// The failure of a bundle that is a link: it names where the link leads.
RemovalFailure linkedBundleFailure(const fs::path& bundle) {
    return {bundle, Reason::linkedBundle, linkTarget(FilePath::withoutTrailingSlashes(bundle))};
}

// Moves the working scan's bundle; `isBundleMoved` says whether it is in the
// Trash.
void removeBundle(RemovalOutcome& outcome, Refusals& refusals, const RemovalServices& services) {
    const fs::path& bundle = outcome.scan.app.bundleURL;

    // Moving the link would leave the application where it lies, and moving
    // what it leads to would reach into a folder the user never chose.
    // `refusal` stops such a removal before it starts; this holds for a
    // bundle that became a link since.
    if (isLink(bundle)) {
        outcome.failures.push_back(linkedBundleFailure(bundle));
        return;
    }

    auto moved = services.trash(bundle);
    const std::optional<std::string> refusal = helperRefusal(services);
    if (moved) {
        noteBundleMoved(outcome, std::move(*moved));
    } else if (services.isHelperEnabled && !refusal) {
        // Refused once in this removal, the daemon would only have the
        // password asked for again, and refuse again unless it is typed.
        if (!refusals.empty()) {
            noteRefused(outcome, refusals,
                        {bundle, Reason::notAuthorized, refusals.front().detail});
        } else {
            const HelperMove move = HelperMove::before(bundle);
            if (readHelperAnswer(outcome, refusals, services.trashSystemItems({bundle}), bundle))
                noteBundleMoved(outcome, move.trashed(services.locations));
        }
    } else if (Trasher::isPermissionDenied(moved.error())) {
        // A user who may write both and is still refused meets the system's
        // App Management protection; anybody else lacks the rights that only
        // the daemon has. The views ask for the one that is missing, unless
        // enabling the daemon would not help: then the line says why.
        if (services.isWritable(bundle) &&
            services.isWritable(FilePath::deletingLastPathComponent(bundle)))
            outcome.needsAppManagement = true;
        else if (refusal)
            noteFailure(outcome, bundle, Reason::bundleNotForHelper, *refusal);
        else
            outcome.needsHelper = true;
    } else {
        noteFailure(outcome, bundle, Reason::notMoved,
                    Trasher::localizedDescription(moved.error()));
    }
}

// A startup-item identifier without its type, everything up to and
// including the first full stop ("2.com.example.app" → "com.example.app").
std::string_view withoutType(std::string_view identifier) {
    const auto fullStop = Unicode::firstFullStop(identifier);
    return fullStop ? identifier.substr(*fullStop + 1) : identifier;
}

} // namespace

std::optional<RemovalRefusal> refusal(const ScanResult& scan,
                                      const std::set<std::string>& runningBundleIDs,
                                      const Locations& locations) {
    using enum RemovalRefusal::Reason;
    const fs::path& bundle = scan.app.bundleURL;
    if (scan.app.isAppleApp())
        return RemovalRefusal{appleApplication, std::string(appleApplicationMessage)};
    // A folder with an Info.plist in it ("~/Documents") is no application:
    // its "leftovers" would be another application's, or nobody's.
    if (FilePath::pathExtension(bundle) != "app")
        return RemovalRefusal{notApplicationBundle, FilePath::lastPathComponent(bundle) +
                                                        std::string(notApplicationBundleSuffix)};
    // The bundles that never move: refused before any leftover does, so
    // that nothing of the application goes while it stays installed.
    if (isLink(bundle))
        return RemovalRefusal{linkedBundle, linkedBundleFailure(bundle).line()};
    if (Trasher::isProtected(bundle, locations)) {
        const RemovalFailure refused{bundle, Reason::notMoved,
                                     Trasher::localizedDescription(
                                         TrashFailure(TrashError::protectedPath(bundle.native())))};
        return RemovalRefusal{protectedFolder, refused.line()};
    }
    if (!scan.appBundleSelected) {
        // The user keeps the application, and the leftover that holds it
        // would take it along: what was not asked for would move.
        if (const auto container = scan.bundleContainer())
            return RemovalRefusal{
                bundleInsideLeftover,
                FilePath::lastPathComponent(bundle) + std::string(bundleInsideInfix) +
                    FilePath::lastPathComponent(*container) + std::string(bundleInsideSuffix)};
    }
    if (scan.appBundleSelected && runningBundleIDs.contains(scan.app.bundleID))
        return RemovalRefusal{applicationRunning, scan.app.name + std::string(runningSuffix)};
    return std::nullopt;
}

std::optional<std::string> helperRefusal(const RemovalServices& services) {
    // The daemon's fixed folders are those of the root it serves: paths
    // under another root (a test's, the demo's) are outside them, however
    // much they look like them, and the daemon would refuse each one.
    HelperEndpoint served;
    served.systemRoot = services.helperSystemRoot;
    if (!served.servesSystemRoot(services.locations.systemRoot))
        return "the Dustwick helper works only under the system root " +
               services.helperSystemRoot.native() + ", not under " +
               services.locations.systemRoot.native();
    if (!services.isServedByHelper)
        return HelperEndpoint::notServedReason();
    return std::nullopt;
}

RemovalOutcome moveSelected(ScanResult scan, const RemovalServices& services) {
    RemovalOutcome outcome;
    outcome.plannedCount = scan.selectedCount();
    outcome.plannedSize = scan.selectedSize();
    outcome.scan = std::move(scan);

    // Taken before the moves, which take the moved leftovers out of the
    // working scan.
    const std::optional<fs::path> container =
        outcome.scan.appBundleSelected ? outcome.scan.bundleContainer() : std::nullopt;
    Refusals refusals;
    moveSystemItems(outcome, refusals, services);
    moveUserItems(outcome, services);
    if (outcome.scan.appBundleSelected) {
        // A bundle inside a leftover that moved went with it: one item, moved
        // once, reported and counted once.
        if (container && std::find(outcome.movedURLs.begin(), outcome.movedURLs.end(),
                                   *container) != outcome.movedURLs.end())
            noteBundleMoved(outcome, std::nullopt);
        else
            removeBundle(outcome, refusals, services);
    }
    outcome.failures.insert(outcome.failures.end(), std::make_move_iterator(refusals.begin()),
                            std::make_move_iterator(refusals.end()));
    return outcome;
}

std::optional<std::string> startupLeftoverNote(std::string_view bundleID,
                                               const RemovalServices& services) {
    if (!services.isHelperEnabled || !services.isServedByHelper)
        return std::nullopt;
    const std::optional<std::string> dump = services.readBackgroundItems();
    if (!dump)
        return std::nullopt;

    const std::string id = Unicode::lowercasedNFC(bundleID);
    std::vector<std::string> labels;
    for (const BackgroundItem& item : BackgroundItems::parse(*dump, services.uid)) {
        const std::string_view label = withoutType(item.identifier);
        const bool isApplications =
            Matcher::isKeyedBy(Unicode::lowercasedNFC(label), id) ||
            (item.parentIdentifier &&
             Unicode::lowercasedNFC(withoutType(*item.parentIdentifier)) == id);
        if (isApplications)
            labels.emplace_back(label);
    }
    if (labels.empty())
        return std::nullopt;
    for (const std::string& label : labels) {
        // Most entries have no job of that label in the user's domain; the
        // entry stays in the database whatever launchctl answers.
        [[maybe_unused]] const bool unloaded =
            LaunchAgents::unload(label, services.locations.launchctl);
    }
    return std::string(startupEntryNote);
}

std::string summary(const RemovalOutcome& outcome, const std::optional<std::string>& startupNote) {
    std::string text = outcome.scan.app.name + " moved to the Trash \u2014 " +
                       std::to_string(outcome.movedCount()) + " items, " +
                       FileSize::format(outcome.movedSize) + ".";
    if (startupNote)
        text += " " + *startupNote;
    return text;
}

std::optional<std::string> removalError(const std::vector<std::string>& failureLines) {
    if (failureLines.empty())
        return std::nullopt;
    std::string text = failureLines.front();
    for (auto line = failureLines.begin() + 1; line != failureLines.end(); ++line)
        text += "\n" + *line;
    return text;
}

} // namespace dustwick::RemovalFlow
