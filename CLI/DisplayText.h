// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text for a terminal: what one line may show, how many columns it takes,
// and how it is shortened. Widths are counted in terminal columns: one per
// user-perceived character (grapheme cluster), two for the wide and
// full-width characters of East Asian scripts. Pure; any thread.
namespace dustwick::cli::DisplayText {

// `text` safe to print on one line: invalid UTF-8 becomes U+FFFD, control
// characters (C0, DEL, C1) become "?", so that a file name can neither break
// a line nor send escape sequences to the terminal.
std::string printable(std::string_view text);

// The columns `text` takes (printable text expected).
std::size_t width(std::string_view text);

// `text` when it fits `columns`; otherwise its start, cut at a character
// boundary, followed by "…", together at most `columns` wide.
std::string elidedAtEnd(std::string_view text, std::size_t columns);

// `text` when it fits `columns`; otherwise its start and its end with "…"
// between them, together at most `columns` wide; the start gets the odd
// column. Used for paths, whose both ends matter.
std::string elidedInMiddle(std::string_view text, std::size_t columns);

// `text` broken into lines of at most `columns` at spaces; a word longer than
// a line gets a line of its own and is not cut.
std::vector<std::string> wrapped(std::string_view text, std::size_t columns);

} // namespace dustwick::cli::DisplayText
