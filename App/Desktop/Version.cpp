// SPDX-License-Identifier: MIT
#include "App/Desktop/Version.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace dustwick {

std::optional<Version> Version::parse(QStringView text) {
    Version version;
    // split() keeps empty groups, so "1..2" and "1." fail on them below.
    for (const QStringView group : text.trimmed().split(u'.')) {
        if (group.isEmpty())
            return std::nullopt;
        std::uint64_t value = 0;
        for (const QChar c : group) {
            // Only ASCII digits: QChar::isDigit also takes the digits of
            // other scripts, which no version of ours is written in.
            if (c < u'0' || c > u'9')
                return std::nullopt;
            const auto digit = static_cast<std::uint64_t>(c.unicode() - u'0');
            if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                return std::nullopt;
            value = value * 10 + digit;
        }
        version.m_components.push_back(value);
    }
    return version;
}

QString Version::toString() const {
    if (m_components.empty())
        return QStringLiteral("0");
    QStringList groups;
    for (const std::uint64_t component : m_components)
        groups.append(QString::number(component));
    return groups.join(u'.');
}

std::strong_ordering operator<=>(const Version& a, const Version& b) {
    const std::size_t count = std::max(a.m_components.size(), b.m_components.size());
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint64_t left = index < a.m_components.size() ? a.m_components[index] : 0;
        const std::uint64_t right = index < b.m_components.size() ? b.m_components[index] : 0;
        if (left != right)
            return left <=> right;
    }
    return std::strong_ordering::equal;
}

} // namespace dustwick
