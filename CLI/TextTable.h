// SPDX-License-Identifier: MIT
#pragma once

#include "CLI/TextStyle.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace dustwick::cli {

// Rows of text in aligned columns that fit a terminal's width (80 columns
// unless told otherwise). When the natural widths do not fit, the widest
// shortenable column gives up a column at a time until the table fits or
// every shortenable column is at its minimum ("widest" measured as width
// divided by the column's weight, so that a column of weight 2 keeps twice
// the room of its neighbours); a cell that is too long is
// then shortened at its end or in its middle (paths), marked with "…".
// Cells are printed as `DisplayText::printable`, so file names cannot break
// the layout. Section rows are printed on a line of their own between rows
// and take no part in the widths.
class TextTable {
public:
    enum class Align { left, right };
    enum class Shorten { never, atEnd, inMiddle };

    struct Column {
        std::string header;
        Align align = Align::left;
        Shorten shorten = Shorten::never;
        std::size_t minimumWidth = 8; // for a shortenable column
        std::size_t weight = 1;       // the share of the room it keeps when shortened
    };

    struct Cell {
        Cell(std::string cellText = {}, Tone cellTone = Tone::plain)
            : text(std::move(cellText)), tone(cellTone) {}
        Cell(const char* cellText, Tone cellTone = Tone::plain) : text(cellText), tone(cellTone) {}
        std::string text;
        Tone tone = Tone::plain;
    };

    // Columns are printed two spaces apart, the whole table `indent` spaces
    // in; the header line is printed only when `showHeaders` is true.
    explicit TextTable(std::vector<Column> columns, bool showHeaders = true, std::size_t indent = 0,
                       std::size_t totalWidth = 80);

    // One row; missing cells are empty, extra cells are ignored.
    void addRow(std::vector<Cell> cells);
    // A heading line printed before the rows added after it.
    void addSection(std::string title, std::size_t indent = 0, Tone tone = Tone::heading);

    bool isEmpty() const { return m_lines.empty(); }
    void print(std::ostream& out, const TextStyle& style) const;

private:
    struct Line {
        bool isSection = false;
        std::vector<Cell> cells; // a section: one cell, its title
        std::size_t indent = 0;
    };

    std::vector<std::size_t> columnWidths() const;

    std::vector<Column> m_columns;
    bool m_showHeaders;
    std::size_t m_indent;
    std::size_t m_totalWidth;
    std::vector<Line> m_lines;
};

} // namespace dustwick::cli
