// SPDX-License-Identifier: MIT
#pragma once

// The program's exit statuses.
namespace dustwick::cli::ExitStatus {

inline constexpr int success = 0;
// At least one item failed (trash); the others were still done.
inline constexpr int itemFailed = 1;
// A usage error, an unknown target or input that cannot be read; nothing
// was done.
inline constexpr int refused = 2;

} // namespace dustwick::cli::ExitStatus
