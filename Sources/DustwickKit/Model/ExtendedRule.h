// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace dustwick {

// The rule of the extended matching that added a leftover the identifier and
// name rules of the leftover scan did not find. The raw value of each case is
// its stable identifier, part of the command line's JSON: never rename one.
enum class ExtendedRule {
    jobInBundle,      // "job-in-bundle": a launch job running a program inside the app
    nestedBundle,     // "nested-bundle": keyed by a bundle nested in the app
    jobLabel,         // "job-label": keyed by the label of one of the app's jobs
    labelNamespace,   // "label-namespace": in the namespace of such a label
    teamPrefix,       // "team-prefix": an identifier of the app behind a team identifier
    productNamespace, // "product-namespace": in the app's product namespace
    idComponent,      // "id-component": an identifier naming a component of the app
    nameComponent,    // "name-component": the app's name plus component words
    namePrefix,       // "name-prefix": the app's name plus any other text
    folderChildName,  // "folder-child-name": a name of the app inside another folder
    nameVariant,      // "name-variant": another form of the app's name
    teamKnown,        // "team-known": a team identifier proven for this app
    folderChildId,    // "folder-child-id": the app's identifier inside another folder
    vendorNamespace,  // "vendor-namespace": in the vendor's namespace, no other app of it
    nameNamespace,    // "name-namespace": an identifier whose second piece is the app's name
    jobInItem,        // "job-in-item": a launch job running a program from a found item
    jobProgram,       // "job-program": the program of one of the app's jobs
};

inline constexpr std::array<ExtendedRule, 17> allExtendedRules{
    ExtendedRule::jobInBundle,     ExtendedRule::nestedBundle,    ExtendedRule::jobLabel,
    ExtendedRule::labelNamespace,  ExtendedRule::teamPrefix,      ExtendedRule::productNamespace,
    ExtendedRule::idComponent,     ExtendedRule::nameComponent,   ExtendedRule::namePrefix,
    ExtendedRule::folderChildName, ExtendedRule::nameVariant,     ExtendedRule::teamKnown,
    ExtendedRule::folderChildId,   ExtendedRule::vendorNamespace, ExtendedRule::nameNamespace,
    ExtendedRule::jobInItem,       ExtendedRule::jobProgram,
};

// "job-in-bundle", "nested-bundle", ...
std::string_view rawValue(ExtendedRule rule);

// The case whose raw value is exactly `rawValue`; nothing for any other text.
std::optional<ExtendedRule> extendedRuleFromRawValue(std::string_view rawValue);

// Why the rule ties an item to the application, as a sentence a person
// reads: "Launch job that runs a program inside the app", ...
std::string_view reason(ExtendedRule rule);

} // namespace dustwick
