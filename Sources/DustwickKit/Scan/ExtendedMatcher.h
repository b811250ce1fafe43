// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/Confidence.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text helpers of the extended matching: forms of names and identifiers
// beyond those of the leftover scan's matcher. Pure functions of their
// arguments, with the matcher's text rules (full lower-casing, NFC, lengths in
// grapheme clusters); they never touch the disk.
namespace dustwick::ExtendedMatcher {

// The text lower-cased, keeping only letters, marks and digits:
// "Acme-Corp" gives "acmecorp".
[[nodiscard]] std::string lettersAndDigits(std::string_view text);

// `lettersAndDigits` of `Matcher::normalize` of an entry name:
// "Acme Editor Helper.app" gives "acmeeditorhelper".
[[nodiscard]] std::string nameForm(std::string_view entryName);

// The first piece of `name` when it is a team identifier: the name has at
// least two pieces between full stops and the first is exactly ten ASCII
// capital letters and digits, at least one of them a digit. "AB12CD34EF.x"
// gives "AB12CD34EF"; "SHAREDDATA.x" and "ab12cd34ef.x" give nothing.
[[nodiscard]] std::optional<std::string> teamIdentifier(std::string_view name);

// An entry name without its team identifier and the "group", "groups" or
// "systemgroup" piece that may follow it (when at least two pieces follow
// that), or without such a first piece alone in a name of three or more
// pieces; else the name itself. Letter case kept.
// "AB12CD34EF.group.com.acme.shared" and "group.com.acme.shared" give
// "com.acme.shared"; "AB12CD34EF.group.acme" gives "group.acme".
[[nodiscard]] std::string rest(std::string_view name);

// Whether a letters-and-digits text can be cut, start to end, into component
// words ("helper", "agent", "launcher", "daemon", "mac", ...): "agentapp"
// and "macos" can, "helperd", "sync" and "" cannot.
[[nodiscard]] bool isComponentTail(std::string_view lettersAndDigitsText);

// The name candidates of an identity, in letters-and-digits form, in order
// and without duplicates: for each of its names, the name form when longer
// than three characters and not generic, and what follows the vendor token
// at its front under the same conditions; then the last piece of an
// identifier of two or more pieces, and that piece without a final platform
// word, each when longer than three characters and not a role word.
// Acme Editor (com.acme.editor) has "acmeeditor" and "editor".
[[nodiscard]] std::vector<std::string> nameCandidates(const AppIdentity& identity);

// Whether the role pieces ("app", "client", "desktop", "mac", ...) hold the
// letters-and-digits text.
[[nodiscard]] bool isRolePiece(std::string_view lettersAndDigitsText);

// Whether a lower-cased text begins with the lower-cased identifier followed
// by a letter, mark, digit, "-" or "_": keyed by it without a full stop.
// "com.acme.editorsync" is keyed so by "com.acme.editor", "com.acme.editor
// sync" is not.
[[nodiscard]] bool isKeyedWithoutFullStop(std::string_view lowered, std::string_view identifier);

// The leftover scan's identifier test of an entry name against an
// identifier alone (`Matcher::match` for an identity with that identifier and
// no names), both lower-cased: `certain` for the identifier and a known
// suffix, `high` for a helper piece after it, `low` for any other piece;
// nothing when the name is not keyed by it.
[[nodiscard]] std::optional<Confidence> identifierTest(std::string_view loweredName,
                                                       std::string_view loweredIdentifier);

// The number of grapheme clusters of a text.
[[nodiscard]] std::size_t length(std::string_view text);

} // namespace dustwick::ExtendedMatcher
