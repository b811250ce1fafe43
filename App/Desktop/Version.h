// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

namespace dustwick {

// A version of the application as dotted numbers ("1.2.10"). Versions
// compare component by component as numbers, a missing component counting
// 0: 1.2 and 1.2.0 are the same version, 1.10 is newer than 1.9. The
// components are kept as written, so the text reads back the same
// (leading zeros aside).
class Version {
public:
    // Version 0.
    Version() = default;

    // The version `text` writes: ASCII digits in groups separated by single
    // dots, white space around it ignored. Nothing for anything else ("",
    // "1.", "v1.2", "1.2-beta", a group beyond 64 bits).
    static std::optional<Version> parse(QStringView text);

    // The components joined by dots ("1.2.10"); "0" for version 0.
    QString toString() const;

    friend bool operator==(const Version& a, const Version& b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const Version& a, const Version& b);

private:
    std::vector<std::uint64_t> m_components;
};

} // namespace dustwick
