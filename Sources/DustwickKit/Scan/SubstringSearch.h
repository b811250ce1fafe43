// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {

// Whether any of a fixed set of texts occurs inside a given text, as a run
// of whole characters: the occurrence must begin and end between two
// characters (`Unicode::isGraphemeBoundary`), so that "com.acme.ed" does
// not occur in "com.acme.ed\u0301it". Texts compare byte for byte, so both
// sides belong in the same form (NFC, lower-cased).
//
// One pass over the searched text, whatever the number of texts in the set
// (an Aho-Corasick automaton built once). An immutable value; searching is
// thread-safe.
class SubstringSearch {
public:
    // A set of `texts` (duplicates allowed). Empty texts are left out: they
    // would occur in every text and so tell nothing.
    explicit SubstringSearch(const std::vector<std::string>& texts);

    // Whether one of the texts of the set occurs in `text` on character
    // boundaries.
    bool occursIn(std::string_view text) const;

private:
    using State = std::uint32_t;
    static constexpr State root = 0;

    // The state reached from `state` by `byte`, following failure links.
    State next(State state, unsigned char byte) const;
    // The child of `state` by `byte`, or `root` when there is none.
    State child(State state, unsigned char byte) const;

    // Per state, in breadth-first order, so that the children of a state are
    // consecutive states in ascending order of their byte.
    std::vector<unsigned char> m_byte;       // the byte that leads into the state
    std::vector<State> m_firstChild;         // the first child; meaningful with a child count
    std::vector<std::uint16_t> m_childCount; // at most 256
    std::vector<State> m_failure;            // the longest proper suffix that is a state
    std::vector<State> m_output;             // the longest proper suffix that ends a text, or root
    std::vector<std::uint32_t> m_textLength; // the length of the text ending here; 0 if none
    std::vector<State> m_rootChild;          // 256 entries: the root's children by byte
};

} // namespace dustwick
