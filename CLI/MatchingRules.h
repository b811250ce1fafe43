// SPDX-License-Identifier: MIT
#pragma once

#include "CLI/ArgumentParser.h"

#include <tl/expected.hpp>

#include <string>

namespace dustwick::cli {

// Which rules find an application's leftovers, as `scan` and `remove` take
// them from "--rules": the leftover scan followed by the extended matching
// (the default), or the leftover scan alone, whose answer scripts written
// before the extended matching rely on.
enum class MatchingRules { extended, specified };

// The option, for the commands' option tables.
inline constexpr OptionSpec rulesOption{"--rules", true};

// The rules `parsed` asks for: "extended" or "specified" exactly, the
// extended ones when "--rules" was not given. Fails with a one-line message
// for any other value.
tl::expected<MatchingRules, std::string> matchingRules(const ParsedArguments& parsed);

} // namespace dustwick::cli
