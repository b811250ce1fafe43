// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/Confidence.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {

// The forms of an `AppIdentity` that the matcher compares, computed once per
// scan so that matching an entry costs no lower-casing or normalising of the
// identity. An immutable value.
class PreparedIdentity {
public:
    explicit PreparedIdentity(const AppIdentity& identity);

    // The bundle identifier as the bundle declares it, and its length in
    // characters.
    const std::string& bundleID() const { return m_bundleID; }
    std::size_t bundleIDLength() const { return m_bundleIDLength; }

    // The full lower-casing of the bundle identifier (in NFC), and its length
    // in characters.
    const std::string& loweredBundleID() const { return m_loweredBundleID; }
    std::size_t loweredBundleIDLength() const { return m_loweredBundleIDLength; }

    // `Matcher::normalize` of each of `allNames`, in that order, empty and
    // generic ones included.
    const std::vector<std::string>& normalizedNames() const { return m_normalizedNames; }

    // Whether `normalized` equals one of `normalizedNames`.
    bool hasNormalizedName(std::string_view normalized) const;

    // `Matcher::vendorToken` of the bundle identifier.
    const std::optional<std::string>& vendorToken() const { return m_vendorToken; }

    // The names a match by name may use: the normalised names that are
    // neither empty nor generic, in order, each with the confidence a match
    // by it earns (`Matcher::nameConfidence`).
    struct NameRule {
        std::string normalized;
        Confidence confidence;
        friend bool operator==(const NameRule&, const NameRule&) = default;
    };
    const std::vector<NameRule>& nameRules() const { return m_nameRules; }

    friend bool operator==(const PreparedIdentity&, const PreparedIdentity&) = default;

private:
    std::string m_bundleID;
    std::size_t m_bundleIDLength = 0;
    std::string m_loweredBundleID;
    std::size_t m_loweredBundleIDLength = 0;
    std::vector<std::string> m_normalizedNames;
    std::optional<std::string> m_vendorToken;
    std::vector<NameRule> m_nameRules;
};

} // namespace dustwick
