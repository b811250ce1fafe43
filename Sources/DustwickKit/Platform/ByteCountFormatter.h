// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The byte-count text of the Finder's file style: decimal units (1 KB = 1000
// bytes), en-US number format. Pure and thread-safe.
namespace dustwick::ByteCountFormatter {

// The text for `byteCount`, any value from INT64_MIN to INT64_MAX:
// - 0 is "Zero KB"; 1 is "1 byte"; 2 to 999 are "N bytes";
// - from 1000 on, the count in the largest unit of KB, MB, GB, TB, PB, EB
//   that keeps the number at least 1, with no fraction digit in KB, at most
//   one in MB and at most two from GB on; trailing zeros and a bare decimal
//   point are dropped ("1.5 MB", "10 MB", "1.23 GB");
// - the number is the exact decimal quotient rounded half away from zero
//   ("2,500 bytes" is "3 KB"); a rounding that reaches 1000 moves to the next
//   unit ("999,999 bytes" is "1 MB", never "1,000 KB");
// - a negative count is the text of its magnitude after "-" ("-1 byte").
// One space separates number and unit.
[[nodiscard]] std::string string(std::int64_t byteCount);

} // namespace dustwick::ByteCountFormatter
