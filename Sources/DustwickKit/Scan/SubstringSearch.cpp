// SPDX-License-Identifier: MIT
#include "Scan/SubstringSearch.h"

#include "Platform/Unicode.h"

#include <algorithm>

namespace dustwick {

SubstringSearch::SubstringSearch(const std::vector<std::string>& texts) {
    std::vector<std::string_view> sorted(texts.begin(), texts.end());
    std::erase_if(sorted, [](std::string_view text) { return text.empty(); });
    // Sorted (bytes compare unsigned), each new text adds its nodes below the
    // part it shares with the one before, after every child already there:
    // the trie is built with sibling lists already in byte order, without a
    // lookup per byte.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    struct Node {
        std::uint32_t firstChild = 0;
        std::uint32_t lastChild = 0;
        std::uint32_t nextSibling = 0;
        std::uint32_t textLength = 0;
        unsigned char byte = 0;
    };
    std::vector<Node> nodes(1);
    std::vector<std::uint32_t> path{0};
    std::string_view previous;
    for (std::string_view text : sorted) {
        const auto shared = static_cast<std::size_t>(
            std::mismatch(text.begin(), text.end(), previous.begin(), previous.end()).first -
            text.begin());
        path.resize(shared + 1);
        for (std::size_t i = shared; i < text.size(); ++i) {
            const auto node = static_cast<std::uint32_t>(nodes.size());
            nodes.push_back({.byte = static_cast<unsigned char>(text[i])});
            Node& parent = nodes[path.back()];
            if (parent.firstChild == 0)
                parent.firstChild = node;
            else
                nodes[parent.lastChild].nextSibling = node;
            parent.lastChild = node;
            path.push_back(node);
        }
        nodes[path.back()].textLength = static_cast<std::uint32_t>(text.size());
        previous = text;
    }

    // Renumber breadth first: the children of a state become consecutive,
    // and every state comes after the states its failure link can reach.
    const std::size_t count = nodes.size();
    m_byte.resize(count);
    m_firstChild.resize(count);
    m_childCount.resize(count);
    m_failure.assign(count, root);
    m_output.assign(count, root);
    m_textLength.resize(count);
    m_rootChild.assign(256, root);
    std::vector<std::uint32_t> order{0};
    order.reserve(count);
    for (std::size_t state = 0; state < count; ++state) {
        const Node& node = nodes[order[state]];
        m_byte[state] = node.byte;
        m_textLength[state] = node.textLength;
        m_firstChild[state] = static_cast<State>(order.size());
        for (std::uint32_t child = node.firstChild; child != 0; child = nodes[child].nextSibling)
            order.push_back(child);
        m_childCount[state] = static_cast<std::uint16_t>(order.size() - m_firstChild[state]);
    }
    for (State child = m_firstChild[root]; child < m_firstChild[root] + m_childCount[root]; ++child)
        m_rootChild[m_byte[child]] = child;

    // Failure links, in breadth-first order: a state's link is found from its
    // parent's, which is already known.
    for (State state = 0; state < count; ++state) {
        const State end = m_firstChild[state] + m_childCount[state];
        for (State child = m_firstChild[state]; child < end; ++child) {
            const State failure = state == root ? root : next(m_failure[state], m_byte[child]);
            m_failure[child] = failure;
            m_output[child] = m_textLength[failure] != 0 ? failure : m_output[failure];
        }
    }
}

SubstringSearch::State SubstringSearch::child(State state, unsigned char byte) const {
    if (state == root)
        return m_rootChild[byte];
    const auto first = m_byte.begin() + m_firstChild[state];
    const auto last = first + m_childCount[state];
    const auto found = std::lower_bound(first, last, byte);
    return found != last && *found == byte ? static_cast<State>(found - m_byte.begin()) : root;
}

SubstringSearch::State SubstringSearch::next(State state, unsigned char byte) const {
    for (;;) {
        if (const State found = child(state, byte); found != root)
            return found;
        if (state == root)
            return root;
        state = m_failure[state];
    }
}

bool SubstringSearch::occursIn(std::string_view text) const {
    State state = root;
    for (std::size_t end = 1; end <= text.size(); ++end) {
        state = next(state, static_cast<unsigned char>(text[end - 1]));
        // Every text of the set that ends here: the state's own, then those of
        // its suffixes, longest first.
        for (State found = m_textLength[state] != 0 ? state : m_output[state]; found != root;
             found = m_output[found]) {
            if (Unicode::isGraphemeBoundary(text, end - m_textLength[found]) &&
                Unicode::isGraphemeBoundary(text, end))
                return true;
        }
    }
    return false;
}

} // namespace dustwick
