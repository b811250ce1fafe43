// SPDX-License-Identifier: MIT
#include "CLI/MatchingRules.h"

#include "CLI/Diagnostics.h"

namespace dustwick::cli {

// Compares exactly, so any other spelling, including another letter case, fails. An absent option
// means extended. The bad value is quoted, so its control characters cannot break the message.
tl::expected<MatchingRules, std::string> matchingRules(const ParsedArguments& parsed) {
    const auto value = parsed.value(rulesOption.name);
    if (!value || *value == "extended")
        return MatchingRules::extended;
    if (*value == "specified")
        return MatchingRules::specified;
    return tl::unexpected("option '--rules' takes 'extended' or 'specified', not " +
                          Diagnostics::quoted(*value));
}

} // namespace dustwick::cli
