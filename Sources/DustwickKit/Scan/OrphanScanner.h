// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/Findings.h"
#include "Model/LeftoverItem.h"
#include "Model/SearchRoot.h"
#include "Platform/Locations.h"
#include "Platform/Stopped.h"
#include "Scan/ScanOptions.h"

#include <tl/expected.hpp>

#include <array>
#include <string_view>
#include <vector>

namespace dustwick {

// Finds leftovers that belong to no installed application: entries of the
// user's Library folders named after a bundle identifier that no installed
// identity claims, usually the traces of applications deleted without their
// files. It only proposes; it never moves anything. A value: the folders it
// looks in.
struct OrphanScanner {
    std::vector<SearchRoot> roots;

    // Bundle-identifier prefixes (each ending in a full stop) of the services
    // of a framework that many applications embed, so that an entry keyed by
    // one says nothing about which application left it: the self-update
    // framework that most macOS applications, this one included, link.
    static constexpr std::array<std::string_view, 1> frameworkServicePrefixes{
        "org.sparkle-project."};

    // The user roots of `LeftoverCatalog` for the home folder of
    // `locations`, in their order, without the group containers and the
    // application scripts (whose names need not be identifiers of their own).
    [[nodiscard]] static OrphanScanner forCurrentUser(const Locations& locations);

    // The orphans among the direct children of each root (in root order,
    // hidden entries skipped), largest first, and the locations that could
    // not be read: the roots that exist but cannot be listed, and whatever
    // the size measurement could not read.
    //
    // An entry is a candidate when `Matcher::bundleIDStem` gives its name a
    // stem. It is left out when the stem or its `Matcher::unwrapContainerName`
    // is Apple's: "com.apple" itself or starting with "com.apple."; when `Matcher::match` of the
    // name against an identity of `installed` gives a confidence; when the stem contains the
    // lower-cased bundle identifier of an identity, on character boundaries
    // (an empty identifier is never looked for); and, in a root of kind
    // `launchAgents`, when the job's `LaunchAgents::program` names an item
    // that exists. Every other candidate is an orphan of the root's kind,
    // without launch-agent information, with confidence:
    // - `low` when the vendor still has something installed: a lower-cased
    //   bundle identifier of `installed` starts with the vendor prefix, the
    //   first two pieces of the unwrapped stem (or its only one) joined and
    //   followed by a full stop;
    // - `low` when the stem starts with one of `frameworkServicePrefixes`;
    // - `medium` otherwise.
    // With `computeSizes`, each carries `FileSize::allocatedSize` (absent when
    // the entry cannot be measured); without, no size.
    //
    // Sorted by size, largest first, an absent size counting as 0; the sort
    // is stable, so equal sizes (and every item without `computeSizes`) keep
    // root order, then listing order. Synchronous.
    //
    // `options` sets the threads the measurements may use and the stop
    // token, checked before each entry; progress counts the entries listed
    // and the items measured. A scan stopped before its end answers
    // `Stopped`.
    [[nodiscard]] tl::expected<Findings<LeftoverItem>, Stopped>
    scan(const std::vector<AppIdentity>& installed, bool computeSizes,
         const ScanOptions& options = {}) const;

    friend bool operator==(const OrphanScanner&, const OrphanScanner&) = default;
};

} // namespace dustwick
