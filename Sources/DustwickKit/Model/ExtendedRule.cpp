// SPDX-License-Identifier: MIT
#include "Model/ExtendedRule.h"

#include <algorithm>

namespace dustwick {

std::string_view rawValue(ExtendedRule rule) {
    // The switch has no `default`, so compilers that warn on unhandled enumerators flag a newly
    // added rule. These strings appear in the command line's JSON and must stay unchanged.
    switch (rule) {
    case ExtendedRule::jobInBundle:
        return "job-in-bundle";
    case ExtendedRule::nestedBundle:
        return "nested-bundle";
    case ExtendedRule::jobLabel:
        return "job-label";
    case ExtendedRule::labelNamespace:
        return "label-namespace";
    case ExtendedRule::teamPrefix:
        return "team-prefix";
    case ExtendedRule::productNamespace:
        return "product-namespace";
    case ExtendedRule::idComponent:
        return "id-component";
    case ExtendedRule::nameComponent:
        return "name-component";
    case ExtendedRule::namePrefix:
        return "name-prefix";
    case ExtendedRule::folderChildName:
        return "folder-child-name";
    case ExtendedRule::nameVariant:
        return "name-variant";
    case ExtendedRule::teamKnown:
        return "team-known";
    case ExtendedRule::folderChildId:
        return "folder-child-id";
    case ExtendedRule::vendorNamespace:
        return "vendor-namespace";
    case ExtendedRule::nameNamespace:
        return "name-namespace";
    case ExtendedRule::jobInItem:
        return "job-in-item";
    case ExtendedRule::jobProgram:
        return "job-program";
    }
    // This is reached only by a value outside the listed cases, such as one cast from an integer,
    // and it answers an empty view.
    return {};
}

// The search is linear over `allExtendedRules` and compares each raw value exactly. "team-prefix"
// gives `teamPrefix`, while "Team-Prefix" or "" gives nothing. A rule left out of that array could
// never be parsed, so the array must list every case.
std::optional<ExtendedRule> extendedRuleFromRawValue(std::string_view text) {
    const auto* found = std::find_if(allExtendedRules.begin(), allExtendedRules.end(),
                                     [&](ExtendedRule rule) { return rawValue(rule) == text; });
    if (found == allExtendedRules.end())
        return std::nullopt;
    return *found;
}

// These sentences are display text shown to a person. Unlike `rawValue`, nothing in this code maps
// them back to a rule, and the switch again has no `default`, so a new case is caught.
std::string_view reason(ExtendedRule rule) {
    switch (rule) {
    case ExtendedRule::jobInBundle:
        return "Launch job that runs a program inside the app";
    case ExtendedRule::nestedBundle:
        return "Named after a helper, extension or service inside the app";
    case ExtendedRule::jobLabel:
        return "Named after a launch job of the app";
    case ExtendedRule::labelNamespace:
        return "In the namespace of a launch job of the app";
    case ExtendedRule::teamPrefix:
        return "An identifier of the app or of a bundle inside it, behind a developer team prefix";
    case ExtendedRule::productNamespace:
        return "In the app's product namespace";
    case ExtendedRule::idComponent:
        return "Identifier of a component of the app";
    case ExtendedRule::nameComponent:
        return "Named after a component of the app";
    case ExtendedRule::namePrefix:
        return "Name begins with the app's name";
    case ExtendedRule::folderChildName:
        return "The app's name inside another folder";
    case ExtendedRule::nameVariant:
        return "Another form of the app's name";
    case ExtendedRule::teamKnown:
        return "Carries the app's developer team prefix";
    case ExtendedRule::folderChildId:
        return "The app's identifier inside another folder";
    case ExtendedRule::vendorNamespace:
        return "In the developer's namespace";
    case ExtendedRule::nameNamespace:
        return "Identifier that carries the app's name";
    case ExtendedRule::jobInItem:
        return "Launch job that runs a program from one of the app's leftovers";
    case ExtendedRule::jobProgram:
        return "Program run by one of the app's launch jobs";
    }
    // As with `rawValue`, this is reached only for a value outside the cases, and it answers an
    // empty view.
    return {};
}

} // namespace dustwick
