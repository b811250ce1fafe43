// SPDX-License-Identifier: MIT
#include "Scan/EntryForms.h"

#include "Platform/FilePath.h"
#include "Platform/Unicode.h"
#include "Scan/ExtendedMatcher.h"
#include "Scan/Matcher.h"

namespace dustwick {

EntryForms::EntryForms(const ListingCache::Entry& entry)
    : name(FilePath::childName(entry.url)), lowered(entry.name.lowered()),
      normalized(entry.name.normalized()), team(ExtendedMatcher::teamIdentifier(name)) {
    const std::string rest = ExtendedMatcher::rest(name);
    // Most names have no team or group in front: their rest is the name.
    restLowered = rest.size() == name.size() ? std::string(lowered) : Unicode::lowercasedNFC(rest);
    stem = Matcher::bundleIDStem(restLowered);
    if (stem)
        stemPieces = Unicode::fullStopPieces(*stem, true);
    restNameForm = ExtendedMatcher::nameForm(rest);
}

} // namespace dustwick
