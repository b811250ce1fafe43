// SPDX-License-Identifier: MIT
#include "Scan/ExtendedMatcher.h"

#include "Platform/Unicode.h"
#include "Platform/Utf8.h"
#include "Scan/Matcher.h"

#include <algorithm>
#include <array>

namespace dustwick::ExtendedMatcher {
namespace {

// Words that name the platform a build is for; longest first, so that
// "macos" is cut before "mac" could leave "os".
constexpr std::array<std::string_view, 3> platformWords{"macos", "mac", "osx"};

// Exact comparison, so only words already lower-cased match: "macOS" must be lower-cased before it
// is tried.
bool isPlatformWord(std::string_view word) {
    return std::find(platformWords.begin(), platformWords.end(), word) != platformWords.end();
}

// Words that name a part of an application rather than the application: the
// matcher's helper pieces, a few more roles, and the platform words.
bool isComponentWord(std::string_view word) {
    // `isComponentTail` tries this on every substring of up to ten bytes, so a word counts only
    // when it matches whole, with no case folding here.
    return Matcher::isHelperToken(word) || word == "launcher" || word == "installer" ||
           word == "daemon" || isPlatformWord(word);
}

// Words that say what kind of program something is, not which.
bool isRoleWord(std::string_view word) {
    // Through `isRolePiece`, keeps pieces such as "client" or "mac" out of the candidates taken
    // from the identifier's last piece.
    return word == "client" || word == "desktop" || word == "browser" || word == "main" ||
           word == "application" || isPlatformWord(word);
}

// The pieces that may follow a team identifier and precede the group's own
// name.
bool isGroupPiece(std::string_view piece) {
    // Folded before comparing, so "Group" and "SystemGroup" count, unlike the team identifier,
    // which must be capitals as written.
    const std::string lowered = Unicode::lowercasedNFC(piece);
    return lowered == "group" || lowered == "groups" || lowered == "systemgroup";
}

bool isTeamIdentifier(std::string_view piece) {
    // Counted in bytes; a ten-byte piece holding any non-ASCII byte fails the range check below.
    if (piece.size() != 10)
        return false;
    bool hasDigit = false;
    for (char c : piece) {
        if (c >= '0' && c <= '9')
            hasDigit = true;
        else if (c < 'A' || c > 'Z')
            return false;
    }
    // The digit is what sets "AB12CD34EF" apart from a ten-letter word such as "SHAREDDATA", which
    // holds only capitals and so is refused.
    return hasDigit;
}

// Whether the name form is long and specific enough to be a name candidate.
bool isCandidate(std::string_view form) {
    // Length in grapheme clusters, so a three-character form such as "app" never passes, whatever
    // `isGenericName` says.
    return length(form) > 3 && !Matcher::isGenericName(form);
}

void addOnce(std::vector<std::string>& list, std::string text) {
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(std::move(text));
}

} // namespace

// Lower-cases first, so forms compare equal across letter case: "Acme-Corp" and "ACME CORP" both
// give "acmecorp".
std::string lettersAndDigits(std::string_view text) {
    const std::string lowered = Unicode::lowercasedNFC(text);
    std::string result;
    result.reserve(lowered.size());
    for (std::size_t offset = 0; offset < lowered.size();) {
        const char c = lowered[offset];
        // An ASCII byte is a whole character, judged without decoding; spaces, punctuation and
        // symbols are dropped.
        if (static_cast<unsigned char>(c) < 0x80) {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                result.push_back(c);
            ++offset;
            continue;
        }
        // A non-ASCII character is decoded only to be judged; when kept, its own bytes from
        // `offset` to `decoded.end` are copied, so the NFC form stays as it was.
        const Utf8::CodePoint decoded = Utf8::decode(lowered, offset);
        if (Unicode::isAlphanumeric(decoded.value))
            result.append(lowered, offset, decoded.end - offset);
        offset = decoded.end;
    }
    return result;
}

std::string nameForm(std::string_view entryName) {
    return lettersAndDigits(Matcher::normalize(entryName));
}

std::optional<std::string> teamIdentifier(std::string_view name) {
    // Only the text before the first full stop is tried; a name without a full stop has no team
    // identifier.
    const auto fullStop = name.find('.');
    if (fullStop == std::string_view::npos || !isTeamIdentifier(name.substr(0, fullStop)))
        return std::nullopt;
    return std::string(name.substr(0, fullStop));
}

std::string rest(std::string_view name) {
    const auto pieces = Unicode::fullStopPieces(name, true);
    // Trace "AB12CD34EF.group.com.acme.shared": five pieces, the team makes `first` 1, four pieces
    // remain and piece 1 is "group", so `first` becomes 2 and the rest starts at "com".
    std::size_t first = teamIdentifier(name) ? 1 : 0;
    // A group piece goes only when the group's own name (two pieces or more)
    // follows it.
    if (pieces.size() - first >= 3 && isGroupPiece(pieces[first]))
        ++first;
    if (first == 0)
        return std::string(name);
    // The offset is the distance from the start of `name` to the first kept piece, which needs the
    // pieces to be views into `name` itself.
    return std::string(name.substr(static_cast<std::size_t>(pieces[first].data() - name.data())));
}

bool isComponentTail(std::string_view text) {
    if (text.empty())
        return false;
    // The longest component word ("extensions") has ten letters.
    constexpr std::size_t longestWord = 10;
    // reachable[i]: the first i bytes cut into component words.
    std::vector<bool> reachable(text.size() + 1, false);
    // A position is reachable when a component word ends there and starts at a reachable position.
    // Trace "macos": "mac" marks 3 and "macos" marks 5; nothing starts at 3, but 5 is reached, so
    // the answer is true.
    reachable[0] = true;
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (!reachable[start])
            continue;
        // Words longer than `longestWord` bytes are never tried, so each reachable position costs
        // at most ten lookups.
        for (std::size_t size = 1; size <= longestWord && start + size <= text.size(); ++size) {
            if (isComponentWord(text.substr(start, size)))
                reachable[start + size] = true;
        }
    }
    return reachable[text.size()];
}

bool isRolePiece(std::string_view text) {
    return Matcher::isGenericName(text) || isRoleWord(text);
}

std::vector<std::string> nameCandidates(const AppIdentity& identity) {
    std::vector<std::string> candidates;
    const auto vendor = Matcher::vendorToken(identity.bundleID);
    // Without a vendor token `vendorForm` stays empty and every name takes the plain branch below.
    const std::string vendorForm = vendor ? lettersAndDigits(*vendor) : std::string();
    for (const std::string& name : identity.allNames()) {
        std::string form = nameForm(name);
        // The form must be strictly longer than the vendor form, so the remainder is never empty.
        // If the vendor token is "acme", "Acme Editor" adds "acmeeditor" and then "editor".
        if (!vendorForm.empty() && form.size() > vendorForm.size() &&
            form.starts_with(vendorForm)) {
            std::string remainder = form.substr(vendorForm.size());
            if (isCandidate(form))
                addOnce(candidates, std::move(form));
            if (isCandidate(remainder))
                addOnce(candidates, std::move(remainder));
        } else if (isCandidate(form)) {
            addOnce(candidates, std::move(form));
        }
    }
    const std::string lowered = Unicode::lowercasedNFC(identity.bundleID);
    const auto pieces = Unicode::fullStopPieces(lowered, false);
    if (pieces.size() >= 2) {
        // The identifier's last piece, e.g. "editor" from "com.acme.editor"; `addOnce` drops it
        // when a name already gave it.
        const std::string last = lettersAndDigits(pieces.back());
        if (length(last) > 3 && !isRolePiece(last))
            addOnce(candidates, last);
        // Only one platform word is stripped: "editormac" gives "editor", and the `break` stops at
        // the first word that ends the piece even when the shortened text is refused.
        for (std::string_view word : platformWords) {
            if (last.size() > word.size() && last.ends_with(word)) {
                std::string bare = last.substr(0, last.size() - word.size());
                if (length(bare) > 3 && !isRolePiece(bare))
                    addOnce(candidates, std::move(bare));
                break;
            }
        }
    }
    return candidates;
}

bool isKeyedWithoutFullStop(std::string_view lowered, std::string_view identifier) {
    // An empty identifier keys nothing, and a character must follow it: an exact match is not
    // keyed this way.
    if (identifier.empty() || lowered.size() <= identifier.size() ||
        !lowered.starts_with(identifier))
        return false;
    const char next = lowered[identifier.size()];
    if (next == '-' || next == '_')
        return true;
    if (static_cast<unsigned char>(next) < 0x80)
        return (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
               (next >= '0' && next <= '9');
    // A non-ASCII next character is decoded at the identifier's end and judged as one code point.
    return Unicode::isAlphanumeric(Utf8::decode(lowered, identifier.size()).value);
}

std::optional<Confidence> identifierTest(std::string_view loweredName,
                                         std::string_view loweredIdentifier) {
    return Matcher::matchIdentifier(loweredName, loweredIdentifier);
}

std::size_t length(std::string_view text) {
    // ASCII text is counted by bytes, skipping grapheme segmentation.
    if (Utf8::isASCII(text))
        return text.size();
    return Unicode::graphemeCount(text);
}

} // namespace dustwick::ExtendedMatcher
