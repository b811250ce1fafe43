// SPDX-License-Identifier: MIT
#pragma once

#include "CLI/TextStyle.h"
#include "Platform/Locations.h"
#include "Scan/ScanResult.h"

#include <ostream>

// The scan of one application as the detail view's checklist shows it, for
// people: what `scan` prints and `remove` plans with.
namespace dustwick::cli::ChecklistText {

// Prints the application's name, version and identifier; the notes (sizes
// that are a minimum and the locations behind them, chat history, the
// Homebrew command, items that need the helper); the bundle and the
// leftovers grouped by confidence, highest first, each with its mark, a
// remark (a loaded agent, a system item) and its size, and under an item the
// extended rules added the rule's name; the reason of each rule named; and
// the line that counts what is selected. Paths are abbreviated against the home folder of
// `locations`, whose system root tells system items.
void print(const ScanResult& result, const Locations& locations, const TextStyle& style,
           std::ostream& out);

} // namespace dustwick::cli::ChecklistText
