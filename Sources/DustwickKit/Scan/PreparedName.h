// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace dustwick {

// The forms of one file or folder name that the matcher compares, computed
// once so that a name matched against many identities is lower-cased and
// normalised only once. A value.
class PreparedName {
public:
    explicit PreparedName(std::string_view name);

    // Prepares `name` in place of the name held, reusing the storage: a scan
    // that weighs each name once and keeps none then allocates only for a
    // name longer than those before it.
    void assign(std::string_view name);

    // The full lower-casing of the name, in NFC.
    const std::string& lowered() const { return m_lowered; }

    // `Matcher::normalize` of the name (in NFC).
    const std::string& normalized() const { return m_normalized; }

    friend bool operator==(const PreparedName&, const PreparedName&) = default;

private:
    std::string m_lowered;
    std::string m_normalized;
};

} // namespace dustwick
