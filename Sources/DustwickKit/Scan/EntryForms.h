// SPDX-License-Identifier: MIT
#pragma once

#include "Scan/ListingCache.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {

// The forms of one entry name that the extended rules and their rival guard
// compare, worked out once per entry. Views into the listing entry it was
// made from, which must outlive it.
struct EntryForms {
    explicit EntryForms(const ListingCache::Entry& entry);

    std::string_view name;       // as listed
    std::string_view lowered;    // lower-cased, NFC
    std::string_view normalized; // `Matcher::normalize`
    // The team identifier in front of the name, in its capitals.
    std::optional<std::string> team;
    // `ExtendedMatcher::rest` of the name, lower-cased.
    std::string restLowered;
    // `Matcher::bundleIDStem` of the rest and its pieces, when the rest is
    // identifier-like.
    std::optional<std::string> stem;
    std::vector<std::string_view> stemPieces;
    // `ExtendedMatcher::nameForm` of the rest.
    std::string restNameForm;
};

} // namespace dustwick
