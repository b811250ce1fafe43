// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/InstalledApp.h"
#include "Platform/Locations.h"
#include "Scan/TextSet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dustwick {

// What is installed on the Mac, as the extended matching weighs an
// application's evidence against it: the listed applications (the
// application list, Apple's left out), and every identity that may own files
// in the Library folders (the orphan scan's claimants and the bundles nested
// in every listed application). Gathering it reads hundreds of bundles, so it
// is done once per application list and shared, read-only, by every scan of
// that list. An immutable value; any thread.
class Installation {
public:
    // One identity that may claim an entry, in the forms the rival guard
    // compares.
    struct Rival {
        std::string loweredBundleID;    // full lower-casing, NFC
        std::size_t bundleIDLength = 0; // in characters
        // `Matcher::normalize` of each name that may match by name: neither
        // empty nor generic.
        std::vector<std::string> normalizedNames;
        // The name candidates of the identity (its names and the last piece
        // of its identifier in letters-and-digits form, when long enough and
        // not a role word), in order, without duplicates.
        std::vector<std::string> nameCandidates;
        // `Matcher::vendorToken` of the identifier in letters-and-digits form;
        // empty when there is none.
        std::string vendorForm;
    };

    // A bundle nested in a listed application: its identity, its identifier
    // lower-cased, and the application's identifier lower-cased.
    struct Embedding {
        AppIdentity identity;
        std::string loweredBundleID;
        std::string loweredOwnerID;
    };

    // Nothing installed.
    Installation() = default;
    // The listed applications `apps` (in list order), the claimant
    // identities `claimants` and what each listed application embeds.
    Installation(std::vector<InstalledApp> apps, const std::vector<AppIdentity>& claimants,
                 std::vector<Embedding> embedded);

    // `apps` and what the disk says about them and the rest of the Mac of
    // `locations`: `AppInventory::orphanClaimants` and
    // `AppInventory::embeddedIdentities` of each application. Folders that
    // cannot be read are passed over: they only make the guard weaker.
    [[nodiscard]] static Installation gather(const Locations& locations,
                                             std::vector<InstalledApp> apps);

    [[nodiscard]] const std::vector<InstalledApp>& apps() const { return m_apps; }
    // The identities of `apps`, in order: the installed identities of the
    // leftover scan.
    [[nodiscard]] const std::vector<AppIdentity>& appIdentities() const { return m_appIdentities; }
    // Every identity that may claim an entry: the listed applications, the
    // claimants, the embedded bundles; one per lower-cased identifier.
    [[nodiscard]] const std::vector<Rival>& rivals() const { return m_rivals; }
    [[nodiscard]] const std::vector<Embedding>& embedded() const { return m_embedded; }

    // Lookups among the rivals, each passing over the rivals whose
    // lower-cased identifier is in `excluded` (the scanned application and
    // what it nests are no rivals of its own): a few hash lookups each, however
    // many rivals there are.
    //
    // The length of the rival identifier that is exactly `lowered`.
    [[nodiscard]] std::optional<std::size_t> rivalIdentifierLength(std::string_view lowered,
                                                                   const TextSet& excluded) const;
    // Whether a rival identifier equals `lowered` or begins with it and a
    // full stop.
    [[nodiscard]] bool holdsRivalIdentifier(std::string_view lowered,
                                            const TextSet& excluded) const;
    // Whether a rival's normalised name (neither empty nor generic) is
    // `normalized`.
    [[nodiscard]] bool isRivalName(std::string_view normalized, const TextSet& excluded) const;
    // Whether `form` is a name candidate of a rival.
    [[nodiscard]] bool isRivalNameCandidate(std::string_view form, const TextSet& excluded) const;
    // Whether a rival's vendor token has the letters-and-digits form `form`.
    [[nodiscard]] bool isRivalVendorForm(std::string_view form, const TextSet& excluded) const;

private:
    // The rivals (indexes into `m_rivals`) that each text stands for.
    using Index =
        std::unordered_map<std::string, std::vector<std::uint32_t>, TextHash, std::equal_to<>>;
    [[nodiscard]] bool anyRival(const Index& index, std::string_view text,
                                const TextSet& excluded) const;

    std::vector<InstalledApp> m_apps;
    std::vector<AppIdentity> m_appIdentities;
    std::vector<Rival> m_rivals;
    std::vector<Embedding> m_embedded;
    Index m_identifiers;    // each rival identifier
    Index m_namespaces;     // each identifier and each of its beginnings before a full stop
    Index m_names;          // normalised names
    Index m_nameCandidates; // name candidates
    Index m_vendorForms;    // vendor tokens in letters-and-digits form
};

} // namespace dustwick
