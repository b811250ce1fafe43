// SPDX-License-Identifier: MIT
#include "Scan/PreparedIdentity.h"

#include "Platform/Unicode.h"
#include "Scan/Matcher.h"

#include <algorithm>

namespace dustwick {

// m_loweredBundleIDLength is computed from m_loweredBundleID, which works only because that member
// is declared, and so initialised, before it.
PreparedIdentity::PreparedIdentity(const AppIdentity& identity)
    : m_bundleID(identity.bundleID), m_bundleIDLength(Unicode::graphemeCount(identity.bundleID)),
      m_loweredBundleID(Unicode::lowercasedNFC(identity.bundleID)),
      m_loweredBundleIDLength(Unicode::graphemeCount(m_loweredBundleID)),
      m_vendorToken(Matcher::vendorToken(identity.bundleID)) {
    m_normalizedNames.reserve(1 + identity.altNames.size());
    // The primary name goes first, then each alternate name in order.
    m_normalizedNames.push_back(Matcher::normalize(identity.name));
    for (const std::string& name : identity.altNames)
        m_normalizedNames.push_back(Matcher::normalize(name));
    for (const std::string& normalized : m_normalizedNames) {
        // Names without a confidence are left out of the rules but stay in m_normalizedNames, so
        // hasNormalizedName still finds them.
        if (const auto confidence = Matcher::nameConfidence(normalized))
            m_nameRules.push_back({normalized, *confidence});
    }
}

bool PreparedIdentity::hasNormalizedName(std::string_view normalized) const {
    // A linear scan with exact byte comparison, so callers must pass text already passed through
    // Matcher::normalize.
    return std::find(m_normalizedNames.begin(), m_normalizedNames.end(), normalized) !=
           m_normalizedNames.end();
}

} // namespace dustwick
