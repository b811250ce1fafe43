// SPDX-License-Identifier: MIT
#include "Scan/Installation.h"

#include "Inventory/AppInventory.h"
#include "Platform/Unicode.h"
#include "Scan/ExtendedMatcher.h"
#include "Scan/Matcher.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace dustwick {
namespace {

// Keeps only the first occurrence of each text, in the order first seen, with a linear search on
// every addition.
void addOnce(std::vector<std::string>& list, const std::string& text) {
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

} // namespace

// Builds one rival per lowercased identifier from the applications, then the claimants, then the
// embedded identities, and indexes each rival by its identifier, every dotted prefix of it, its
// names, its name candidates and its vendor form.
Installation::Installation(std::vector<InstalledApp> apps,
                           const std::vector<AppIdentity>& claimants,
                           std::vector<Embedding> embedded)
    : m_apps(std::move(apps)), m_embedded(std::move(embedded)) {
    m_appIdentities.reserve(m_apps.size());
    for (const InstalledApp& app : m_apps)
        m_appIdentities.push_back(app.identity());

    // One rival per identifier: an identity seen twice (an application that
    // is also a claimant) merges its names.
    std::unordered_map<std::string, std::size_t> indexByID;
    // An identity whose lowercased identifier is empty is skipped entirely, its names included, so
    // it can never act as a rival.
    const auto add = [&](const AppIdentity& identity) {
        std::string lowered = Unicode::lowercasedNFC(identity.bundleID);
        if (lowered.empty())
            return;
        // `try_emplace` claims the next rival index only for a new identifier. A repeat finds the
        // earlier rival and only adds its names and candidates; the length and vendor form stay
        // those of the first sighting.
        auto [found, inserted] = indexByID.try_emplace(lowered, m_rivals.size());
        if (inserted) {
            Rival rival;
            rival.bundleIDLength = ExtendedMatcher::length(lowered);
            rival.loweredBundleID = std::move(lowered);
            // The vendor token is taken from the identifier as written, not from the lowercased
            // one.
            if (const auto vendor = Matcher::vendorToken(identity.bundleID))
                rival.vendorForm = ExtendedMatcher::lettersAndDigits(*vendor);
            m_rivals.push_back(std::move(rival));
        }
        Rival& rival = m_rivals[found->second];
        for (const std::string& name : identity.allNames()) {
            std::string normalized = Matcher::normalize(name);
            // Empty and generic names are dropped here, so they never mark a rival.
            if (!normalized.empty() && !Matcher::isGenericName(normalized))
                addOnce(rival.normalizedNames, normalized);
        }
        for (const std::string& candidate : ExtendedMatcher::nameCandidates(identity))
            addOnce(rival.nameCandidates, candidate);
    };
    for (const AppIdentity& identity : m_appIdentities)
        add(identity);
    for (const AppIdentity& identity : claimants)
        add(identity);
    for (const Embedding& embedding : m_embedded)
        add(embedding.identity);

    // Rivals are visited in index order, so every index list in the maps is ascending, and
    // applications come first.
    for (std::uint32_t index = 0; index < m_rivals.size(); ++index) {
        const Rival& rival = m_rivals[index];
        const std::string& id = rival.loweredBundleID;
        m_identifiers[id].push_back(index);
        m_namespaces[id].push_back(index);
        // For "com.acme.tool" this adds "com" and "com.acme", on top of the full identifier added
        // just above, so any namespace that contains a rival finds it.
        for (std::size_t dot = id.find('.'); dot != std::string::npos; dot = id.find('.', dot + 1))
            m_namespaces[id.substr(0, dot)].push_back(index);
        for (const std::string& name : rival.normalizedNames)
            m_names[name].push_back(index);
        for (const std::string& candidate : rival.nameCandidates)
            m_nameCandidates[candidate].push_back(index);
        if (!rival.vendorForm.empty())
            m_vendorForms[rival.vendorForm].push_back(index);
    }
}

bool Installation::anyRival(const Index& index, std::string_view text,
                            const TextSet& excluded) const {
    const auto found = index.find(text);
    if (found == index.end())
        return false;
    // The excluded identities are few: the first rival not among them
    // answers.
    return std::any_of(found->second.begin(), found->second.end(), [&](std::uint32_t rival) {
        // Exclusion compares lowercased identifiers, so `excluded` must hold them lowercased to
        // match.
        return !excluded.contains(m_rivals[rival].loweredBundleID);
    });
}

std::optional<std::size_t> Installation::rivalIdentifierLength(std::string_view lowered,
                                                               const TextSet& excluded) const {
    if (!anyRival(m_identifiers, lowered, excluded))
        return std::nullopt;
    // Each lowercased identifier belongs to exactly one rival, so this list has one entry, and
    // `anyRival` has already checked that it is not excluded.
    return m_rivals[m_identifiers.find(lowered)->second.front()].bundleIDLength;
}

bool Installation::holdsRivalIdentifier(std::string_view lowered, const TextSet& excluded) const {
    return anyRival(m_namespaces, lowered, excluded);
}

bool Installation::isRivalName(std::string_view normalized, const TextSet& excluded) const {
    return anyRival(m_names, normalized, excluded);
}

bool Installation::isRivalNameCandidate(std::string_view form, const TextSet& excluded) const {
    return anyRival(m_nameCandidates, form, excluded);
}

bool Installation::isRivalVendorForm(std::string_view form, const TextSet& excluded) const {
    return anyRival(m_vendorForms, form, excluded);
}

// If the claimant search answers no value, the installation is built without claimants rather than
// failing.
Installation Installation::gather(const Locations& locations, std::vector<InstalledApp> apps) {
    // Without a stop token the search always answers.
    const auto claimants = AppInventory::orphanClaimants(locations);
    std::vector<Embedding> embedded;
    for (const InstalledApp& app : apps) {
        const std::string owner = Unicode::lowercasedNFC(app.bundleID);
        // Each application is asked about on its own, so every embedded identity can record the
        // lowercased identifier of the application that holds it.
        for (AppIdentity& identity : AppInventory::embeddedIdentities({app}).items) {
            std::string lowered = Unicode::lowercasedNFC(identity.bundleID);
            embedded.push_back({std::move(identity), std::move(lowered), owner});
        }
    }
    return Installation(std::move(apps), claimants ? claimants->items : std::vector<AppIdentity>{},
                        std::move(embedded));
}

} // namespace dustwick
