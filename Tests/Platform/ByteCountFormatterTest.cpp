// SPDX-License-Identifier: MIT
#include "Platform/ByteCountFormatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace dustwick {
namespace {

struct ByteCountCase {
    std::int64_t bytes;
    std::string text;
};

void PrintTo(const ByteCountCase& c, std::ostream* os) {
    *os << c.bytes;
}

class ByteCountFormatterTest : public testing::TestWithParam<ByteCountCase> {};

TEST_P(ByteCountFormatterTest, FormatsLikeTheFinder) {
    EXPECT_EQ(ByteCountFormatter::string(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    FileStyle, ByteCountFormatterTest,
    testing::Values(
        // Zero and plain bytes.
        ByteCountCase{0, "Zero KB"}, ByteCountCase{1, "1 byte"}, ByteCountCase{2, "2 bytes"},
        ByteCountCase{999, "999 bytes"},
        // Kilobytes: whole numbers, ties away from zero.
        ByteCountCase{1000, "1 KB"}, ByteCountCase{1001, "1 KB"}, ByteCountCase{1023, "1 KB"},
        ByteCountCase{1499, "1 KB"}, ByteCountCase{1500, "2 KB"}, ByteCountCase{1501, "2 KB"},
        ByteCountCase{2500, "3 KB"}, ByteCountCase{9999, "10 KB"}, ByteCountCase{11'999, "12 KB"},
        ByteCountCase{99'999, "100 KB"}, ByteCountCase{900'000, "900 KB"},
        ByteCountCase{999'499, "999 KB"},
        // Rounding to 1000 of a unit carries into the next one.
        ByteCountCase{999'500, "1 MB"}, ByteCountCase{999'999, "1 MB"},
        // Megabytes: one fraction digit at most, trailing zeros dropped.
        ByteCountCase{1'000'000, "1 MB"}, ByteCountCase{1'049'999, "1 MB"},
        ByteCountCase{1'050'000, "1.1 MB"}, ByteCountCase{1'100'000, "1.1 MB"},
        ByteCountCase{9'950'000, "10 MB"}, ByteCountCase{12'345'678, "12.3 MB"},
        ByteCountCase{99'950'000, "100 MB"}, ByteCountCase{123'456'789, "123.5 MB"},
        ByteCountCase{999'900'000, "999.9 MB"}, ByteCountCase{999'950'000, "1 GB"},
        // Gigabytes and up: two fraction digits at most.
        ByteCountCase{1'000'000'000, "1 GB"}, ByteCountCase{1'234'567'890, "1.23 GB"},
        ByteCountCase{12'345'678'987, "12.35 GB"}, ByteCountCase{1'005'000'000, "1.01 GB"},
        ByteCountCase{1'000'000'000'000, "1 TB"}, ByteCountCase{999'995'000'000'000, "1 PB"},
        ByteCountCase{1'000'000'000'000'000, "1 PB"},
        ByteCountCase{1'000'000'000'000'000'000, "1 EB"},
        ByteCountCase{std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
        // Negative counts: the magnitude's text after "-", ties away from zero.
        ByteCountCase{-1, "-1 byte"}, ByteCountCase{-2, "-2 bytes"},
        ByteCountCase{-999, "-999 bytes"}, ByteCountCase{-1000, "-1 KB"},
        ByteCountCase{-1023, "-1 KB"}, ByteCountCase{-2500, "-3 KB"},
        ByteCountCase{-999'999, "-1 MB"}, ByteCountCase{-1'050'000, "-1.1 MB"},
        ByteCountCase{-1'500'000, "-1.5 MB"}, ByteCountCase{-1'234'567'898, "-1.23 GB"},
        ByteCountCase{std::numeric_limits<std::int64_t>::min(), "-9.22 EB"}));

} // namespace
} // namespace dustwick
