// SPDX-License-Identifier: MIT
#pragma once

// The program's exit statuses.
namespace dustwick::cli::ExitStatus {

inline constexpr int success = 0;
// At least one item failed (trash, remove), or a removal needs a permission;
// the others were still done. Also standard output that could not be
// written (closed, full), for a command that otherwise succeeded.
inline constexpr int itemFailed = 1;
// A usage error, an unknown target, input that cannot be read or a refused
// removal; nothing was done.
inline constexpr int refused = 2;

} // namespace dustwick::cli::ExitStatus
