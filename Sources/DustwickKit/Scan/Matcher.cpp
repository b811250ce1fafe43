// SPDX-License-Identifier: MIT
#include "Scan/Matcher.h"

#include "Platform/Unicode.h"
#include "Platform/Utf8.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

namespace dustwick::Matcher {
namespace {

using WordTable = std::unordered_set<std::string_view>;

// Endings that, after the bundle identifier, mark the application's own
// preference file, saved state, cookie store, preference lock file or
// recent-documents list.
const WordTable& knownSuffixes() {
    static const WordTable words{"plist", "savedstate", "binarycookies", "plist.lockfile",
                                 "sfl2",  "sfl3",       "sfl4"};
    return words;
}

// Names too common to tie a file to one application.
const WordTable& genericNames() {
    static const WordTable words{"app",    "apps", "helper", "agent",   "cache",
                                 "caches", "log",  "logs",   "support", "library",
                                 "data",   "temp", "tmp",    "update",  "updater"};
    return words;
}

// Release channels: separately installable editions of the application.
const WordTable& channelTokens() {
    static const WordTable words{"beta",  "canary",  "dev",     "nightly",
                                 "alpha", "preview", "insiders"};
    return words;
}

// Parts of the same application.
const WordTable& helperTokens() {
    static const WordTable words{"helper", "helpers", "renderer", "plugin",    "plugins",
                                 "agent",  "agents",  "updater",  "shipit",    "app",
                                 "web",    "service", "services", "extension", "extensions",
                                 "widget", "widgets"};
    return words;
}

// `knownSuffixes` with a leading ".", longest first, so that ".plist.lockfile"
// is cut before ".plist" could be.
const std::vector<std::string>& dottedSuffixesLongestFirst() {
    static const std::vector<std::string> suffixes = [] {
        std::vector<std::string> result;
        for (std::string_view suffix : knownSuffixes())
            result.push_back('.' + std::string(suffix));
        std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        return result;
    }();
    return suffixes;
}

bool contains(const WordTable& table, std::string_view word) {
    return table.count(word) != 0;
}

// The ASCII characters with the White_Space property, and "-", "_", ".".
constexpr std::array<bool, 128> droppedASCII = [] {
    std::array<bool, 128> table{};
    for (char c : {'\t', '\n', '\v', '\f', '\r', ' ', '-', '_', '.'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// Drops every character that is whitespace (its first code point has the
// White_Space property), "-", "_" or "." from NFC text, into `result`.
void withoutSeparators(std::string_view text, std::string& result) {
    // ASCII first: every ASCII character is one character of its own, except
    // CR LF, whose two code points are both dropped.
    result.resize(text.size());
    std::size_t length = 0;
    bool isASCII = true;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            isASCII = false;
            break;
        }
        if (!droppedASCII[byte])
            result[length++] = c;
    }
    if (isASCII) {
        result.resize(length);
        return;
    }

    result.clear();
    bool dropped = false;
    for (const std::string_view grapheme : Unicode::graphemes(text)) {
        // "-", "_" and "." go only as characters of their own; whitespace
        // goes with the marks on it.
        const auto lead = static_cast<unsigned char>(grapheme.front());
        bool drop = false;
        if (lead == '-' || lead == '_' || lead == '.')
            drop = grapheme.size() == 1;
        else if (lead < 0x80)
            drop = droppedASCII[lead];
        else
            drop = Unicode::isWhitespace(Utf8::decode(grapheme, 0).value);
        if (drop)
            dropped = true;
        else
            result.append(grapheme);
    }
    // Removing a character can bring together code points that compose (a
    // Hangul leading consonant and vowel that a space separated).
    if (dropped)
        result = Unicode::nfc(result);
}

// The first non-empty piece between full stops, if any.
std::optional<std::string_view> firstPiece(std::string_view text) {
    const auto pieces = Unicode::fullStopPieces(text, false);
    if (pieces.empty())
        return std::nullopt;
    return pieces.front();
}

bool isLetterOrNumberCharacters(std::string_view piece) {
    if (Utf8::isASCII(piece)) {
        return std::all_of(piece.begin(), piece.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
    }
    // A character counts by its first code point.
    const auto graphemes = Unicode::graphemes(piece);
    return std::all_of(graphemes.begin(), graphemes.end(), [](std::string_view grapheme) {
        const char32_t first = Utf8::decode(grapheme, 0).value;
        return Unicode::isLetter(first) || Unicode::isNumber(first);
    });
}

bool isStemPiece(std::string_view piece) {
    // Alphanumerics (letters, marks, numbers), "-" and "_", code point by
    // code point.
    for (std::size_t offset = 0; offset < piece.size();) {
        const char c = piece[offset];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_'))
                return false;
            ++offset;
            continue;
        }
        const Utf8::CodePoint decoded = Utf8::decode(piece, offset);
        if (!Unicode::isAlphanumeric(decoded.value))
            return false;
        offset = decoded.end;
    }
    return true;
}

// What follows when `text` begins with `key` and a full stop; nothing
// otherwise.
std::optional<std::string_view> afterKey(std::string_view text, std::string_view key) {
    // The characters of `key` followed by "." match when the bytes do and a
    // character ends after the ".": the text before that point is segmented
    // exactly as `key` and "." are on their own.
    if (text.size() <= key.size() || !text.starts_with(key) || text[key.size()] != '.' ||
        !Unicode::isGraphemeBoundary(text, key.size() + 1))
        return std::nullopt;
    return text.substr(key.size() + 1);
}

} // namespace

std::string normalizeLowered(std::string_view loweredName) {
    std::string normalized;
    normalizeLowered(loweredName, normalized);
    return normalized;
}

void normalizeLowered(std::string_view loweredName, std::string& normalized) {
    // The endings are cut from the lower-cased text rather than from the name
    // itself: the only code points whose lower-casing gives ".", "a", "i",
    // "l", "p", "s" or "t" are those ASCII characters and their capitals, so
    // both cuts remove the same six (or four) characters, and what remains
    // lower-cases to the rest of the lower-cased text.
    std::string_view rest = loweredName;
    if (Unicode::hasSuffix(rest, ".plist"))
        rest.remove_suffix(6);
    else if (Unicode::hasSuffix(rest, ".app"))
        rest.remove_suffix(4);
    withoutSeparators(rest, normalized);
}

std::string normalize(std::string_view name) {
    return normalizeLowered(Unicode::lowercasedNFC(name));
}

std::optional<Confidence> nameConfidence(std::string_view normalized) {
    if (normalized.empty() || contains(genericNames(), normalized))
        return std::nullopt;
    return Unicode::graphemeCount(normalized) > 3 ? Confidence::medium : Confidence::low;
}

std::optional<Confidence> matchIdentifier(std::string_view e, std::string_view b) {
    if (e == b)
        return Confidence::certain;
    if (const auto rest = afterKey(e, b)) {
        if (contains(knownSuffixes(), *rest))
            return Confidence::certain;
        const auto first = firstPiece(*rest);
        if (!first || contains(channelTokens(), *first))
            return Confidence::low;
        return contains(helperTokens(), *first) ? Confidence::high : Confidence::low;
    }
    return std::nullopt;
}

std::optional<Confidence> match(const PreparedName& entry, const PreparedIdentity& identity) {
    if (const auto confidence = matchIdentifier(entry.lowered(), identity.loweredBundleID()))
        return confidence;
    for (const auto& rule : identity.nameRules()) {
        if (rule.normalized == entry.normalized())
            return rule.confidence;
    }
    return std::nullopt;
}

std::optional<Confidence> match(std::string_view entryName, const AppIdentity& identity) {
    return match(PreparedName(entryName), PreparedIdentity(identity));
}

bool nameMatches(const PreparedName& entry, const PreparedIdentity& identity) {
    return identity.hasNormalizedName(entry.normalized());
}

bool nameMatches(std::string_view entryName, const AppIdentity& identity) {
    return nameMatches(PreparedName(entryName), PreparedIdentity(identity));
}

std::optional<Confidence> matchGroupContainer(const PreparedName& entry,
                                              const PreparedIdentity& identity) {
    const std::string_view e = entry.lowered();
    const auto fullStop = Unicode::firstFullStop(e);
    if (!fullStop)
        return std::nullopt;
    const std::string_view second = e.substr(*fullStop + 1);
    const std::string_view b = identity.loweredBundleID();
    if (isKeyedBy(second, b))
        return Confidence::low;
    if (Unicode::hasPrefix(second, "group.") && isKeyedBy(second.substr(6), b))
        return Confidence::low;
    return std::nullopt;
}

std::optional<Confidence> matchGroupContainer(std::string_view entryName,
                                              const AppIdentity& identity) {
    return matchGroupContainer(PreparedName(entryName), PreparedIdentity(identity));
}

std::optional<std::string> vendorToken(std::string_view bundleID) {
    const std::string lowered = Unicode::lowercasedNFC(bundleID);
    const auto pieces = Unicode::fullStopPieces(lowered, false);
    if (pieces.size() < 3)
        return std::nullopt;
    return std::string(pieces[1]);
}

std::optional<Confidence> matchVendorChild(const PreparedName& vendorDir, const PreparedName& entry,
                                           const PreparedIdentity& identity) {
    if (const auto confidence = match(entry, identity))
        return confidence;
    if (entry.normalized().empty())
        return std::nullopt;
    const std::string combined = Unicode::joinedNFC(vendorDir.normalized(), entry.normalized());
    if (identity.hasNormalizedName(combined))
        return Confidence::medium;
    return std::nullopt;
}

std::optional<Confidence> matchVendorChild(std::string_view vendorDir, std::string_view entryName,
                                           const AppIdentity& identity) {
    return matchVendorChild(PreparedName(vendorDir), PreparedName(entryName),
                            PreparedIdentity(identity));
}

bool isKeyedBy(std::string_view loweredName, std::string_view loweredBundleID) {
    return loweredName == loweredBundleID || afterKey(loweredName, loweredBundleID).has_value();
}

bool isKeyedBy(const PreparedName& entry, const PreparedIdentity& identity) {
    return isKeyedBy(entry.lowered(), identity.loweredBundleID());
}

std::string_view unwrappedContainerName(std::string_view text) {
    // Only the first two full stops and how many there are matter: with
    // `stops` full stops the name has `stops + 1` pieces.
    std::array<std::size_t, 2> firstStops{};
    std::size_t stops = 0;
    for (std::size_t offset = text.find('.'); offset != std::string_view::npos;
         offset = text.find('.', offset + 1)) {
        if (!Unicode::isFullStop(text, offset))
            continue;
        if (stops < firstStops.size())
            firstStops[stops] = offset;
        ++stops;
    }
    std::size_t start = 0; // of the first remaining piece
    std::size_t piece = 0; // its number
    const auto pieceText = [&] {
        const std::size_t end = firstStops[piece];
        return text.substr(start, end - start);
    };
    if (stops + 1 - piece >= 3 && Unicode::graphemeCount(pieceText()) == 10 &&
        isLetterOrNumberCharacters(pieceText())) {
        start = firstStops[piece] + 1;
        ++piece;
    }
    if (stops + 1 - piece >= 3) {
        const std::string_view first = pieceText();
        if (first == "group" || first == "groups" || first == "systemgroup")
            start = firstStops[piece] + 1;
    }
    return text.substr(start);
}

std::string unwrapContainerName(std::string_view name) {
    return std::string(unwrappedContainerName(Utf8::repaired(name)));
}

std::optional<std::size_t> bundleIDStemLength(std::string_view loweredName) {
    // Every known ending ends in one of these bytes: the last byte of most
    // names rules them all out at once.
    constexpr std::string_view lastBytesOfEndings = "tes234";
    std::string_view stem = loweredName;
    for (bool cut = true;
         cut && !stem.empty() && lastBytesOfEndings.find(stem.back()) != std::string_view::npos;) {
        cut = false;
        for (const std::string& suffix : dottedSuffixesLongestFirst()) {
            if (Unicode::hasSuffix(stem, suffix)) {
                stem.remove_suffix(suffix.size());
                cut = true;
            }
        }
    }
    // At least three pieces between full stops, none empty, each of stem
    // characters only (so a "." that is no full stop rules the name out).
    std::size_t pieces = 0;
    std::size_t start = 0;
    const auto isPiece = [&](std::size_t end) {
        const std::string_view piece = stem.substr(start, end - start);
        return !piece.empty() && isStemPiece(piece);
    };
    for (std::size_t offset = stem.find('.'); offset != std::string_view::npos;
         offset = stem.find('.', offset + 1)) {
        if (!Unicode::isFullStop(stem, offset))
            continue;
        if (!isPiece(offset))
            return std::nullopt;
        ++pieces;
        start = offset + 1;
    }
    if (!isPiece(stem.size()) || pieces + 1 < 3)
        return std::nullopt;
    return stem.size();
}

std::optional<std::string> bundleIDStem(std::string_view name) {
    std::string stem = Unicode::lowercasedNFC(name);
    const auto length = bundleIDStemLength(stem);
    if (!length)
        return std::nullopt;
    stem.resize(*length);
    return stem;
}

bool isGenericName(std::string_view word) {
    return contains(genericNames(), word);
}

bool isHelperToken(std::string_view word) {
    return contains(helperTokens(), word);
}

bool isChannelToken(std::string_view word) {
    return contains(channelTokens(), word);
}

} // namespace dustwick::Matcher
