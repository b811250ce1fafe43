// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/Confidence.h"
#include "Scan/PreparedIdentity.h"
#include "Scan/PreparedName.h"

#include <optional>
#include <string>
#include <string_view>

// Whether the name of a file or folder in a Library location belongs to an
// application, and how sure that is. Works on names only, never touches the
// disk, keeps no state; every function is pure and thread-safe.
//
// Text rules: lower-casing is Unicode's full lower-casing; names compare by
// canonical equivalence (in NFC); lengths count user-perceived characters
// (grapheme clusters); a "." is a full stop only as a character of its own;
// whitespace is Unicode's White_Space. Texts that are not valid UTF-8 are
// read with each bad byte as U+FFFD.
//
// Each rule comes in two forms with the same results: one over plain names
// and identities, and one over `PreparedName` and `PreparedIdentity`, for
// callers that match many names against the same identities (prepare each
// identity once per scan and each name once).
namespace dustwick::Matcher {

// The name lower-cased, without a final ".plist" or else a final ".app"
// (only one of them: "x.app.plist" keeps its ".app"), and without whitespace,
// "-", "_" and ".". In NFC. "Google Chrome.app" gives "googlechrome";
// "com.foo-bar_baz.plist" gives "comfoobarbaz".
[[nodiscard]] std::string normalize(std::string_view name);

// `normalize` of a name, given the name's lower-cased NFC form
// (`PreparedName::lowered`).
[[nodiscard]] std::string normalizeLowered(std::string_view loweredName);
// The same into `normalized`, whose storage is reused.
void normalizeLowered(std::string_view loweredName, std::string& normalized);

// How an entry relates to the application, by the entry's name:
// - `certain`: the name is the bundle identifier (letter case ignored), or
//   the identifier, ".", and one of "plist", "savedstate", "binarycookies",
//   "plist.lockfile", "sfl2", "sfl3", "sfl4";
// - after the identifier and ".", by the first non-empty piece between full
//   stops: `high` for a helper word ("helper", "renderer", "shipit", ...),
//   `low` for a release channel ("beta", "canary", ...), any other piece, or
//   none at all;
// - otherwise by name: the first of the identity's `allNames` whose
//   normalised form equals the entry's, skipping empty and generic ones
//   ("app", "helper", "support", ...), gives `nameConfidence` of it;
// - nothing when none of these holds.
[[nodiscard]] std::optional<Confidence> match(std::string_view entryName,
                                              const AppIdentity& identity);
[[nodiscard]] std::optional<Confidence> match(const PreparedName& entry,
                                              const PreparedIdentity& identity);

// The first two steps of `match`, by the bundle identifier alone: the
// entry's lower-cased name against a lower-cased identifier (both in NFC).
[[nodiscard]] std::optional<Confidence> matchIdentifier(std::string_view loweredName,
                                                        std::string_view loweredBundleID);

// The confidence a match by the normalised name `normalized` earns: nothing
// when it is empty or a generic word, `medium` when it is longer than three
// characters, `low` otherwise.
[[nodiscard]] std::optional<Confidence> nameConfidence(std::string_view normalized);

// Whether the entry's normalised name equals that of any of the identity's
// `allNames`, empty and generic ones included.
[[nodiscard]] bool nameMatches(std::string_view entryName, const AppIdentity& identity);
[[nodiscard]] bool nameMatches(const PreparedName& entry, const PreparedIdentity& identity);

// `low` when the entry names a group container of the application: the text
// after the first full stop of the lower-cased name, or that text without a
// leading "group.", equals the lower-cased bundle identifier or begins with it
// and a full stop. Nothing otherwise (also for a name without a full stop).
// Only the identity's bundle identifier is used.
[[nodiscard]] std::optional<Confidence> matchGroupContainer(std::string_view entryName,
                                                            const AppIdentity& identity);
[[nodiscard]] std::optional<Confidence> matchGroupContainer(const PreparedName& entry,
                                                            const PreparedIdentity& identity);

// The second piece, lower-cased (in NFC, not normalised), of a bundle
// identifier with at least three non-empty pieces between full stops:
// "com.jetbrains.intellij" gives "jetbrains", "com..foo.bar" gives "foo".
// Nothing for fewer pieces.
[[nodiscard]] std::optional<std::string> vendorToken(std::string_view bundleID);

// For an entry inside the vendor folder `vendorDir`: `match` of the entry
// when it gives a confidence; else `medium` when the entry's normalised name
// is not empty and the vendor folder's normalised name followed by it equals
// the normalised form of one of the identity's `allNames` ("Studio" in "Acme"
// for "Acme Studio"); else nothing.
[[nodiscard]] std::optional<Confidence> matchVendorChild(std::string_view vendorDir,
                                                         std::string_view entryName,
                                                         const AppIdentity& identity);
[[nodiscard]] std::optional<Confidence> matchVendorChild(const PreparedName& vendorDir,
                                                         const PreparedName& entry,
                                                         const PreparedIdentity& identity);

// Whether the entry's lower-cased name equals the identity's lower-cased
// bundle identifier or begins with it and a full stop: the test by which an
// entry is keyed by an identifier. The plain form takes both texts
// lower-cased, in NFC (`Unicode::lowercasedNFC`).
[[nodiscard]] bool isKeyedBy(std::string_view loweredName, std::string_view loweredBundleID);
[[nodiscard]] bool isKeyedBy(const PreparedName& entry, const PreparedIdentity& identity);

// The name without the prefixes of a container name, pieces being split at
// every full stop with empty ones kept: with at least three pieces, a first
// piece of exactly ten letters or numbers (a team identifier) is removed;
// then, with (still) at least three pieces, a first piece "group", "groups"
// or "systemgroup" (exactly, letter case included) is removed. The rest,
// joined by ".". "ABCDE12345.group.com.foo" gives "com.foo";
// "ABCDE12345.foo" is answered unchanged.
[[nodiscard]] std::string unwrapContainerName(std::string_view name);

// `unwrapContainerName` of valid UTF-8 (a stem), as the end of that text.
[[nodiscard]] std::string_view unwrappedContainerName(std::string_view text);

// The bundle identifier a name is keyed by: the lower-cased name without its
// known endings (".plist.lockfile", ".binarycookies", ".savedstate",
// ".plist", ".sfl2", ".sfl3", ".sfl4", repeatedly, so "x.savedState.plist"
// loses both), provided the rest has at least three pieces between full stops,
// none empty, each made only of letters, marks, digits, "-" and "_". In NFC.
// Nothing otherwise: "Foo.plist", "com..foo" and "com.foo bar.app" give
// nothing.
[[nodiscard]] std::optional<std::string> bundleIDStem(std::string_view name);

// The length of `bundleIDStem` of a name, given the name lower-cased in NFC
// (`PreparedName::lowered`), whose beginning the stem is.
[[nodiscard]] std::optional<std::size_t> bundleIDStemLength(std::string_view loweredName);

// The word tables of the rules above, each asked with a lower-cased word:
// generic names ("app", "helper", "support", ...), helper pieces ("helper",
// "renderer", "shipit", ...) and release channels ("beta", "canary", ...).
[[nodiscard]] bool isGenericName(std::string_view word);
[[nodiscard]] bool isHelperToken(std::string_view word);
[[nodiscard]] bool isChannelToken(std::string_view word);

} // namespace dustwick::Matcher
