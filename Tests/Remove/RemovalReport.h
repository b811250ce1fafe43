// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/RemovalOutcome.h"

#include <string>

namespace dustwick::test {

// A removal's outcome as lines of text: the moved URLs, the failure lines,
// the scan's items left with their marks, the bundle and the permission
// flags. A child process that removes as another user hands it back this
// way, and one comparison then shows every difference.
std::string removalReport(const RemovalOutcome& outcome);

} // namespace dustwick::test
