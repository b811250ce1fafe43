// SPDX-License-Identifier: MIT
#include "App/Views/SelectionSummary.h"

#include "Scan/FileSize.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

// Counts are written as plain digits with no group separators. The expected size text comes from
// FileSize::format itself, so only the layout around it is fixed. The `true` flag prefixes "≥ "
// even when the count and size are zero.
TEST(SelectionSummaryTest, CountsInPlainDigitsAndMarksAMinimum) {
    const QString size = QString::fromStdString(FileSize::format(5'400'000));
    EXPECT_EQ(SelectionSummary::text(12345, 5'400'000), "12345 selected · " + size);
    EXPECT_EQ(SelectionSummary::text(0, 0, true),
              "0 selected · ≥ " + QString::fromStdString(FileSize::format(0)));
    EXPECT_EQ(SelectionSummary::sizeText(5'400'000, true), "≥ " + size);
}

} // namespace
} // namespace dustwick
