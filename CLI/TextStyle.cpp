// SPDX-License-Identifier: MIT
#include "CLI/TextStyle.h"

namespace dustwick::cli {

// Without colour, or for empty text, the text comes back unchanged, so no empty escape pair is
// ever produced.
std::string TextStyle::apply(Tone tone, std::string_view text) const {
    if (!m_colour || text.empty())
        return std::string(text);
    std::string_view code;
    // Every tone except plain maps to one SGR parameter.
    switch (tone) {
    case Tone::plain:
        return std::string(text);
    case Tone::heading:
        code = "1";
        break;
    case Tone::secondary:
        code = "2";
        break;
    case Tone::caution:
        code = "33";
        break;
    case Tone::danger:
        code = "31";
        break;
    case Tone::good:
        code = "32";
        break;
    }
    // The text is wrapped between its code and a reset, so colour never spills into what follows.
    std::string result = "\x1b[";
    result += code;
    result += 'm';
    result += text;
    result += "\x1b[0m";
    return result;
}

} // namespace dustwick::cli
