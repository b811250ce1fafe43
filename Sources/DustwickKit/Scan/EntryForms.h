// SPDX-License-Identifier: MIT
#pragma once

#include "Scan/ListingCache.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {

// The forms of one entry name that the extended rules and their rival guard
// compare, worked out once per entry: they depend on the name alone, so a
// run of scans over the same listings shares them (`ListingCache::forms`).
// Views into the listing entry it was made from, which must outlive it; never
// copied or moved, since some of its views point into its own texts.
struct EntryForms {
    explicit EntryForms(const ListingCache::Entry& entry);
    EntryForms(const EntryForms&) = delete;
    EntryForms& operator=(const EntryForms&) = delete;

    std::string_view name;       // as listed
    std::string_view lowered;    // lower-cased, NFC
    std::string_view normalized; // `Matcher::normalize`
    // The team identifier in front of the name, in its capitals.
    std::optional<std::string> team;
    // `ExtendedMatcher::rest` of the name, lower-cased; whether it is shorter
    // than the name (a team or group piece went).
    std::string restLowered;
    bool hasPrefix = false;
    // The rest up to its first and its second full stop (all of it when it
    // has none).
    std::string_view firstPiece;
    std::string_view firstTwoPieces;
    // `Matcher::bundleIDStem` of the rest and its pieces, when the rest is
    // identifier-like, and the letters and digits of its second piece.
    std::optional<std::string> stem;
    std::vector<std::string_view> stemPieces;
    std::string secondPieceForm;
    // `ExtendedMatcher::nameForm` of the rest.
    std::string restNameForm;
    // The letters and digits of the name without a final ".localized": what
    // a vendor's folder is told by.
    std::string bareForm;
};

} // namespace dustwick
