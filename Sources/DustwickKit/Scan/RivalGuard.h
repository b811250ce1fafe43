// SPDX-License-Identifier: MIT
#pragma once

#include "Model/LeftoverKind.h"
#include "Scan/EntryForms.h"
#include "Scan/Installation.h"
#include "Scan/PreparedName.h"
#include "Scan/TextSet.h"

#include <cstddef>
#include <string_view>

namespace dustwick {

// Whether another installed identity can claim an entry that the extended
// rules want to add for one application. Evidence outranks only rivals whose
// own key is shorter: an entry a rule ties to the application through an
// identifier of length n is refused when a rival identifier of n or more
// characters keys it, and likewise for names. Asks only the prepared
// installation (hash lookups); never the disk.
class RivalGuard {
public:
    // The rivals of `installation` but those whose lower-cased identifier is
    // in `excluded` (the application itself and the bundles it nests).
    RivalGuard(const Installation& installation, TextSet excluded);

    [[nodiscard]] const TextSet& excluded() const { return m_excluded; }

    // Whether no rival identifier lies in the namespace (equals it or begins
    // with it and a full stop) and none is a beginning of it, with or
    // without a full stop.
    [[nodiscard]] bool isFreeOfRivals(std::string_view space) const;

    // The length of the longest rival identifier that keys the lower-cased
    // text, with or without a full stop; 0 when none does.
    [[nodiscard]] std::size_t longestRivalKey(std::string_view lowered) const;

    // Whether the entry, found in a root of `kind` (inside the folder
    // `folder` when given), may be added on a claim through an identifier of
    // `claimLength` characters and a name of `nameLength` characters (0 for
    // none): no rival's own rules match it, no rival identifier of at least
    // `claimLength` characters keys it, no rival name candidate of at least
    // `nameLength` characters begins its rest, and no rival is named after
    // the folder and the entry together.
    [[nodiscard]] bool admits(const EntryForms& entry, LeftoverKind kind,
                              const PreparedName* folder, std::size_t claimLength,
                              std::size_t nameLength) const;

private:
    [[nodiscard]] std::size_t longestRivalKeyWithFullStop(std::string_view lowered) const;
    [[nodiscard]] bool isMatchedByRival(const EntryForms& entry, LeftoverKind kind) const;

    const Installation& m_installation;
    TextSet m_excluded;
};

} // namespace dustwick
