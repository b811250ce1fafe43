// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace dustwick::cli {

// The look of a piece of text for people.
enum class Tone {
    plain,
    heading,   // bold: titles and section headings
    secondary, // dim: identifiers, parent folders, notes
    caution,   // yellow: things to double-check
    danger,    // red: data that cannot be got back, failures
    good,      // green: done
};

// Colours text with ANSI escape sequences, or leaves it as it is when
// colour is off (standard output is no terminal, or NO_COLOR is set).
class TextStyle {
public:
    explicit TextStyle(bool colour) : m_colour(colour) {}

    bool isColoured() const { return m_colour; }
    // `text` in `tone`; `text` unchanged for Tone::plain or without colour.
    std::string apply(Tone tone, std::string_view text) const;

private:
    bool m_colour;
};

} // namespace dustwick::cli
