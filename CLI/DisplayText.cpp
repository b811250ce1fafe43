// SPDX-License-Identifier: MIT
#include "CLI/DisplayText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace dustwick::cli::DisplayText {

namespace {

// Appended by both elision functions and counted as one column, which is why each of them keeps
// exactly one column free for it.
constexpr std::string_view ellipsis = "…";

// One grapheme cluster as UTF-8, with the columns it takes. The width comes from its first code
// point only, so "e" followed by a combining accent is one cluster of one column.
struct Cluster {
    std::string text;
    std::size_t columns = 1;
};

// Wide (W) and full-width (F) East Asian characters take two columns. Every other value, ambiguous
// and neutral included, counts as one.
std::size_t columnsOf(UChar32 first) {
    const auto eastAsianWidth = u_getIntPropertyValue(first, UCHAR_EAST_ASIAN_WIDTH);
    return eastAsianWidth == U_EA_WIDE || eastAsianWidth == U_EA_FULLWIDTH ? 2 : 1;
}

// Converts to UTF-16 and splits the text with ICU's character break iterator for the root locale.
// Concatenating the returned clusters gives back the converted text.
std::vector<Cluster> clusters(std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<Cluster> result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) {
        // Without break data every code point stands alone: still a safe cut.
        for (int32_t index = 0; index < unicode.length(); index = unicode.moveIndex32(index, 1)) {
            Cluster cluster;
            unicode.tempSubStringBetween(index, unicode.moveIndex32(index, 1))
                .toUTF8String(cluster.text);
            cluster.columns = columnsOf(unicode.char32At(index));
            result.push_back(std::move(cluster));
        }
        return result;
    }
    breaks->setText(unicode);
    // Each pair of consecutive boundaries marks one cluster. The loop stops when next() returns
    // DONE after the last boundary, so empty text gives no clusters.
    for (int32_t start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE;
         start = end, end = breaks->next()) {
        Cluster cluster;
        unicode.tempSubStringBetween(start, end).toUTF8String(cluster.text);
        cluster.columns = columnsOf(unicode.char32At(start));
        result.push_back(std::move(cluster));
    }
    return result;
}

std::size_t totalColumns(const std::vector<Cluster>& parts) {
    std::size_t total = 0;
    for (const auto& part : parts)
        total += part.columns;
    return total;
}

} // namespace

std::string printable(std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString cleaned;
    for (int32_t index = 0; index < unicode.length(); index = unicode.moveIndex32(index, 1)) {
        const UChar32 c = unicode.char32At(index);
        // Covers C0 controls, DEL and C1 controls. Tab and line feed fall in the first range, so a
        // printed result always stays on one line.
        const bool isControl = c < 0x20 || (c >= 0x7f && c < 0xa0);
        cleaned.append(isControl ? UChar32{'?'} : c);
    }
    std::string result;
    cleaned.toUTF8String(result);
    return result;
}

std::size_t width(std::string_view text) {
    return totalColumns(clusters(text));
}

std::string elidedAtEnd(std::string_view text, std::size_t columns) {
    const auto parts = clusters(text);
    if (totalColumns(parts) <= columns)
        return std::string(text);
    // Zero columns leave no room even for the ellipsis, so the result is empty.
    if (columns == 0)
        return {};
    std::string result;
    std::size_t used = 0;
    for (const auto& part : parts) {
        // The extra 1 keeps a column for the ellipsis, and the loop stops at the first cluster
        // that does not fit. With 5 columns, "abcdefg" keeps "abcd" and returns "abcd…".
        if (used + part.columns + 1 > columns)
            break;
        result += part.text;
        used += part.columns;
    }
    return result + std::string(ellipsis);
}

std::string elidedInMiddle(std::string_view text, std::size_t columns) {
    const auto parts = clusters(text);
    if (totalColumns(parts) <= columns)
        return std::string(text);
    if (columns == 0)
        return {};
    // One column goes to the ellipsis and the start gets the odd one. For 10 columns, available is
    // 9, the start 5 and the end 4. For 1 column both are 0 and the result is just "…".
    const std::size_t available = columns - 1;
    const std::size_t headColumns = (available + 1) / 2;
    const std::size_t tailColumns = available - headColumns;

    std::string head;
    std::size_t used = 0;
    for (const auto& part : parts) {
        // With headColumns 5 and a two-column character arriving when used is 4, the start stops
        // at 4 columns.
        if (used + part.columns > headColumns)
            break;
        head += part.text;
        used += part.columns;
    }
    // A wide character that did not fit the start leaves its column to the end.
    const std::size_t tailRoom = tailColumns + (headColumns - used);
    std::string tail;
    used = 0;
    // Walks from the last cluster backwards, prepending each one, and stops at the first that no
    // longer fits, so the end part is always an unbroken suffix of the text.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (used + part->columns > tailRoom)
            break;
        tail.insert(0, part->text);
        used += part->columns;
    }
    return head + std::string(ellipsis) + tail;
}

std::vector<std::string> wrapped(std::string_view text, std::size_t columns) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t lineWidth = 0;
    std::size_t start = 0;
    // The <= lets the text after the last space be read as a word. After that word, start becomes
    // size + 1 and the loop ends.
    while (start <= text.size()) {
        const auto end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        // Leading, trailing and repeated spaces give empty words, which are dropped, so words on a
        // line are always separated by exactly one space.
        if (word.empty())
            continue;
        const std::size_t wordWidth = width(word);
        // A word moves to a new line only when the current line already holds something, so a word
        // wider than columns sits alone on its line. At 10 columns, "hello world" needs 5 + 1 + 5
        // = 11, so "world" starts the second line.
        if (!line.empty() && lineWidth + 1 + wordWidth > columns) {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
        }
        if (!line.empty()) {
            line += ' ';
            ++lineWidth;
        }
        line += word;
        lineWidth += wordWidth;
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

} // namespace dustwick::cli::DisplayText
