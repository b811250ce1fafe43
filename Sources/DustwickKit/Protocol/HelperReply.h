// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <variant>

namespace dustwick {

// The daemon's one answer to a request: nil, a string, or a dictionary from
// string to string. Which one a method answers is fixed by the method (see
// HelperProtocol).
struct HelperReply {
    using Dictionary = std::map<std::string, std::string>;

    std::variant<std::monostate, std::string, Dictionary> value; // monostate: nil

    friend bool operator==(const HelperReply&, const HelperReply&) = default;
};

} // namespace dustwick
