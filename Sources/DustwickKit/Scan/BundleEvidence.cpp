// SPDX-License-Identifier: MIT
#include "Scan/BundleEvidence.h"

#include "Platform/Bundle.h"
#include "Platform/FileManager.h"
#include "Platform/FilePath.h"
#include "Platform/LaunchJob.h"
#include "Platform/Unicode.h"
#include "Scan/ExtendedMatcher.h"
#include "Scan/Matcher.h"
#include "Scan/OrphanScanner.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

// The folders read as bundles, by extension (compared exactly).
constexpr std::array<std::string_view, 5> nestedBundleExtensions{"app", "xpc", "appex", "plugin",
                                                                 "systemextension"};

// Letter case matters here: a folder whose extension differs from one of the five only in case is
// not read as a bundle, though the walk still enters it.
bool isNestedBundle(const fs::path& folder) {
    const std::string extension = FilePath::pathExtension(folder);
    return std::find(nestedBundleExtensions.begin(), nestedBundleExtensions.end(), extension) !=
           nestedBundleExtensions.end();
}

// The text, as declared, when it is shaped like an identifier. Kept in its
// own letter case, since a team identifier is told by its capitals.
std::optional<std::string> identifierLike(std::string_view text) {
    // Text that `Matcher::bundleIDStem` rejects is dropped by every caller, so a label or file
    // name that is not shaped like an identifier never reaches the evidence.
    if (!Matcher::bundleIDStem(text))
        return std::nullopt;
    return std::string(text);
}

// Every folder below `folder`, links not followed, and whatever it tells of
// a nested bundle.
void walk(const fs::path& folder, std::vector<std::string>& identifiers,
          std::vector<fs::path>& bundles) {
    // A folder that cannot be listed ends the walk along that branch without a report, in line
    // with passing over whatever cannot be read.
    const auto children = FileManager::contentsOfDirectoryWithFolderProperty(folder);
    if (!children)
        return;
    for (const DirectoryEntry& child : *children) {
        // Only entries whose folder property is exactly true are entered; one whose property is
        // false or could not be read is neither opened as a bundle nor walked.
        if (child.isDirectory != true)
            continue;
        if (isNestedBundle(child.url)) {
            bundles.push_back(child.url);
            // A nested bundle without a readable identifier still lands in `bundles`; it only adds
            // nothing to `identifiers`.
            if (const auto bundle = Bundle::open(child.url); bundle && bundle->bundleIdentifier) {
                if (auto identifier = identifierLike(*bundle->bundleIdentifier))
                    identifiers.push_back(std::move(*identifier));
            }
        }
        // The walk goes on inside nested bundles as well, so a helper inside a helper is found.
        // The recursion is as deep as the folder tree.
        walk(child.url, identifiers, bundles);
    }
}

// Sorting must come first, because `std::unique` removes only adjacent duplicates.
void sortUnique(std::vector<std::string>& texts) {
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
}

} // namespace

// Identifiers are first collected in their declared case from three sources, then filtered and
// lower-cased, then pruned of listed applications, and finally sorted. The team split needs the
// declared case, so lower-casing waits until each identifier is looked at.
BundleEvidence BundleEvidence::gather(const InstalledApp& app, const Installation& installation) {
    std::vector<std::string> found;
    std::vector<fs::path> bundles;
    walk(app.bundleURL, found, bundles);
    // Only files ending in "plist" are read, and only those whose label `LaunchJob::label` can
    // give add anything.
    for (const char* jobs : {"Contents/Library/LaunchAgents", "Contents/Library/LaunchDaemons"}) {
        for (const fs::path& plist :
             FileManager::contentsOfDirectoryOrEmpty(app.bundleURL / jobs)) {
            if (FilePath::pathExtension(plist) != "plist")
                continue;
            if (const auto label = LaunchJob::label(plist)) {
                if (auto identifier = identifierLike(*label))
                    found.push_back(std::move(*identifier));
            }
        }
    }
    // For privileged helper tools the file name itself is taken as the identifier; no extension is
    // checked.
    for (const fs::path& tool : FileManager::contentsOfDirectoryOrEmpty(
             app.bundleURL / "Contents/Library/LaunchServices")) {
        if (auto identifier = identifierLike(FilePath::childName(tool)))
            found.push_back(std::move(*identifier));
    }

    // `own` and `listed` use the same lower-casing and NFC form as the collected identifiers, so
    // that all comparisons below are made on equal terms.
    const std::string own = Unicode::lowercasedNFC(app.bundleID);
    std::unordered_set<std::string> listed;
    for (const InstalledApp& other : installation.apps())
        listed.insert(Unicode::lowercasedNFC(other.bundleID));
    // A component several applications ship belongs to none of them.
    std::unordered_set<std::string> sharedComponents;
    // Every embedding owned by another application counts as shared, whether or not this
    // application embeds it too.
    for (const Installation::Embedding& embedding : installation.embedded()) {
        if (embedding.loweredOwnerID != own)
            sharedComponents.insert(embedding.loweredBundleID);
    }
    const auto isFrameworkService = [](std::string_view identifier) {
        return std::any_of(OrphanScanner::frameworkServicePrefixes.begin(),
                           OrphanScanner::frameworkServicePrefixes.end(),
                           [&](std::string_view prefix) { return identifier.starts_with(prefix); });
    };

    BundleEvidence evidence;
    for (const std::string& declared : found) {
        const std::string identifier = Unicode::lowercasedNFC(declared);
        // The framework prefixes are matched against the lower-cased identifier, so a prefix
        // holding capitals would never match.
        if (identifier == own || isFrameworkService(identifier) ||
            sharedComponents.contains(identifier))
            continue;
        evidence.nestedIdentifiers.push_back(identifier);
        // "AB12CD34EF.com.acme.share": the part behind the team is an
        // identifier of the application's too, and the team is its
        // developer's.
        const auto team = ExtendedMatcher::teamIdentifier(declared);
        const std::string rest = ExtendedMatcher::rest(declared);
        if (team && Matcher::bundleIDStem(rest)) {
            evidence.nestedIdentifiers.push_back(Unicode::lowercasedNFC(rest));
            evidence.nestedTeams.push_back(*team);
        }
    }
    // An application shipped inside another and installed on its own is its
    // own owner.
    std::erase_if(evidence.nestedIdentifiers, [&](const std::string& identifier) {
        // `own` is checked again because the part behind a team can equal it: with the application
        // "com.acme.app", "AB12CD34EF.com.acme.app" passes the first filter, yet it adds
        // "com.acme.app".
        return identifier == own || listed.contains(identifier);
    });
    sortUnique(evidence.nestedIdentifiers);
    sortUnique(evidence.nestedTeams);

    // The trailing "/" keeps a sibling such as "/Applications/Foo.app2" from counting as inside
    // "/Applications/Foo.app", and it keeps the application out of its own list.
    const std::string inside = app.bundleURL.native() + "/";
    for (const InstalledApp& other : installation.apps()) {
        // `nestedApps` follows the order of `installation.apps()` and is not sorted.
        if (other.bundleURL.native().starts_with(inside))
            evidence.nestedApps.push_back(other.bundleURL);
    }
    return evidence;
}

} // namespace dustwick
