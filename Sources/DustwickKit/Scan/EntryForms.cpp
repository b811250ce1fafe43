// SPDX-License-Identifier: MIT
#include "Scan/EntryForms.h"

#include "Platform/FilePath.h"
#include "Platform/Unicode.h"
#include "Scan/ExtendedMatcher.h"
#include "Scan/Matcher.h"

namespace dustwick {
namespace {

// `text` up to its `count`-th full stop; all of it when it has fewer.
std::string_view upToFullStop(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t from = 0; count > 0; --count, from = end + 1) {
        end = text.find('.', from);
        if (end == std::string_view::npos)
            return text;
    }
    return text.substr(0, end);
}

} // namespace

EntryForms::EntryForms(const ListingCache::Entry& entry)
    : name(FilePath::childName(entry.url)), lowered(entry.name.lowered()),
      normalized(entry.name.normalized()), team(ExtendedMatcher::teamIdentifier(name)) {
    const std::string rest = ExtendedMatcher::rest(name);
    // Most names have no team or group in front: their rest is the name.
    hasPrefix = rest.size() != name.size();
    restLowered = hasPrefix ? Unicode::lowercasedNFC(rest) : std::string(lowered);
    firstPiece = upToFullStop(restLowered, 1);
    firstTwoPieces = upToFullStop(restLowered, 2);
    stem = Matcher::bundleIDStem(restLowered);
    if (stem) {
        stemPieces = Unicode::fullStopPieces(*stem, true);
        secondPieceForm = ExtendedMatcher::lettersAndDigits(stemPieces[1]);
    }
    restNameForm =
        hasPrefix ? ExtendedMatcher::nameForm(rest) : ExtendedMatcher::lettersAndDigits(normalized);
    std::string_view bare = name;
    if (Unicode::hasSuffix(lowered, ".localized"))
        bare.remove_suffix(std::string_view(".localized").size());
    bareForm = ExtendedMatcher::lettersAndDigits(bare);
}

} // namespace dustwick
