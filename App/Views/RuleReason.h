// SPDX-License-Identifier: MIT
#pragma once

#include "Model/ExtendedRule.h"

#include <QString>

// What the window says of a leftover the extended rules added: why its rule
// ties it to the application, as the detail view's checklist shows it.
namespace dustwick::RuleReason {

// The reason of `rule`, translated: "Launch job that runs a program inside
// the app", ... In English it is the library's `reason(rule)`.
QString text(ExtendedRule rule);

} // namespace dustwick::RuleReason
