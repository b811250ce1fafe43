// SPDX-License-Identifier: MIT
#include "CLI/TextTable.h"

#include "CLI/DisplayText.h"

#include <algorithm>

namespace dustwick::cli {

namespace {

// Space between two columns that both have a nonzero width; a column of width zero gets no gap on
// either side.
constexpr std::size_t columnGap = 2;

} // namespace

TextTable::TextTable(std::vector<Column> columns, bool showHeaders, std::size_t indent,
                     std::size_t totalWidth)
    : m_columns(std::move(columns)), m_showHeaders(showHeaders), m_indent(indent),
      m_totalWidth(totalWidth) {}

void TextTable::addRow(std::vector<Cell> cells) {
    // After the resize every row holds exactly one cell per column, which columnWidths and
    // printCells rely on when they index `cells[column]` without a bounds check.
    cells.resize(m_columns.size());
    for (auto& cell : cells)
        cell.text = DisplayText::printable(cell.text);
    m_lines.push_back({false, std::move(cells), 0});
}

void TextTable::addSection(std::string title, std::size_t indent, Tone tone) {
    // A section keeps its title as its only cell; columnWidths skips sections, so it never reads a
    // column past that cell.
    m_lines.push_back({true, {Cell(DisplayText::printable(title), tone)}, indent});
}

std::vector<std::size_t> TextTable::columnWidths() const {
    std::vector<std::size_t> widths(m_columns.size(), 0);
    // A column's natural width is the widest of its header (only when headers are shown) and every
    // row's cell.
    for (std::size_t column = 0; column < m_columns.size(); ++column) {
        if (m_showHeaders)
            widths[column] = DisplayText::width(m_columns[column].header);
        for (const auto& line : m_lines) {
            if (!line.isSection)
                widths[column] =
                    std::max(widths[column], DisplayText::width(line.cells[column].text));
        }
    }
    // Empty columns take no room and no gap.
    std::size_t used = m_indent;
    std::size_t shown = 0;
    for (const auto width : widths) {
        if (width > 0) {
            used += width;
            ++shown;
        }
    }
    // Gaps count only between shown columns, e.g. three nonzero columns add 4 to `used`.
    if (shown > 1)
        used += columnGap * (shown - 1);

    // Each pass takes one column from one column, so the loop runs at most once per column of
    // excess.
    while (used > m_totalWidth) {
        // The widest column that may still give up a column.
        std::size_t widest = m_columns.size();
        for (std::size_t column = 0; column < m_columns.size(); ++column) {
            const auto& spec = m_columns[column];
            // Widths never fall below `minimumWidth`; a column whose natural width is already at
            // or under its minimum keeps it.
            if (spec.shorten == Shorten::never || widths[column] <= spec.minimumWidth)
                continue;
            // Comparing width/weight by cross-multiplying avoids integer division: widths 30
            // (weight 2) and 20 (weight 1) compare 30·1 against 20·2, so the weight-1 column goes
            // first. On a tie the lower index wins because the test is strict.
            if (widest == m_columns.size() ||
                widths[column] * m_columns[widest].weight > widths[widest] * spec.weight)
                widest = column;
        }
        if (widest == m_columns.size())
            break; // every shortenable column is at its minimum: the line overflows
        --widths[widest];
        --used;
    }
    return widths;
}

void TextTable::print(std::ostream& out, const TextStyle& style) const {
    const auto widths = columnWidths();
    // Only the last shown column skips its trailing padding; when every width is zero this stays
    // 0.
    std::size_t lastShown = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        if (widths[column] > 0)
            lastShown = column;
    }

    const auto printCells = [&](const std::vector<Cell>& cells) {
        std::string line(m_indent, ' ');
        bool first = true;
        std::size_t pendingSpaces = 0; // padding is written only before more text
        for (std::size_t column = 0; column < m_columns.size(); ++column) {
            if (widths[column] == 0)
                continue;
            if (!first)
                pendingSpaces += columnGap;
            first = false;
            const auto& spec = m_columns[column];
            std::string text = cells[column].text;
            if (spec.shorten == Shorten::inMiddle)
                text = DisplayText::elidedInMiddle(text, widths[column]);
            else if (spec.shorten == Shorten::atEnd)
                text = DisplayText::elidedAtEnd(text, widths[column]);
            const std::size_t textWidth = DisplayText::width(text);
            // Zero when the text is wider than its column, as can happen in a column that is never
            // shortened.
            const std::size_t padding = widths[column] > textWidth ? widths[column] - textWidth : 0;
            // Right alignment puts the padding before the text: width 6 and text "ab" give 4
            // spaces, then the text.
            if (spec.align == Align::right)
                pendingSpaces += padding;
            // An empty cell writes nothing and leaves its spaces pending, so they reach the line
            // only if a later cell has text.
            if (!text.empty()) {
                line.append(pendingSpaces, ' ');
                pendingSpaces = 0;
                // The width was measured on the unstyled text, so whatever the style adds takes no
                // part in the alignment.
                line += style.apply(cells[column].tone, text);
            }
            if (spec.align == Align::left && column != lastShown)
                pendingSpaces += padding;
        }
        // No trailing blanks: a line ends with its last text.
        const auto end = line.find_last_not_of(' ');
        // A line of blanks only is cut to nothing, which prints an empty line.
        line.erase(end == std::string::npos ? 0 : end + 1);
        out << line << '\n';
    };

    if (m_showHeaders) {
        std::vector<Cell> headers;
        for (const auto& column : m_columns)
            headers.emplace_back(column.header, Tone::secondary);
        printCells(headers);
    }
    for (const auto& line : m_lines) {
        if (line.isSection) {
            // Section lines use their own indent, not the table's, and are never shortened to the
            // total width.
            out << std::string(line.indent, ' ')
                << style.apply(line.cells.front().tone, line.cells.front().text) << '\n';
        } else {
            printCells(line.cells);
        }
    }
}

} // namespace dustwick::cli
