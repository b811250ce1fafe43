// SPDX-License-Identifier: MIT
#include "App/Views/RuleReason.h"

#include <QCoreApplication>

namespace dustwick::RuleReason {

namespace {

// The reasons as literals here, so that the translation tools find them.
const char* source(ExtendedRule rule) {
    // Each case returns a literal wrapped in QT_TRANSLATE_NOOP, which leaves the string unchanged
    // at run time but lets the translation tools collect it under "dustwick::RuleReason". That
    // context must match the one that text() passes to translate, or the lookup finds nothing. The
    // switch has no default, so a compiler can warn when an ExtendedRule has no case here; any new
    // rule needs its own literal here to be translatable.
    switch (rule) {
    case ExtendedRule::jobInBundle:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason",
                                 "Launch job that runs a program inside the app");
    case ExtendedRule::nestedBundle:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason",
                                 "Named after a helper, extension or service inside the app");
    case ExtendedRule::jobLabel:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "Named after a launch job of the app");
    case ExtendedRule::labelNamespace:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason",
                                 "In the namespace of a launch job of the app");
    case ExtendedRule::teamPrefix:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason",
                                 "An identifier of the app or of a bundle inside it, behind a "
                                 "developer team prefix");
    case ExtendedRule::productNamespace:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "In the app's product namespace");
    case ExtendedRule::idComponent:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "Identifier of a component of the app");
    case ExtendedRule::nameComponent:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "Named after a component of the app");
    case ExtendedRule::namePrefix:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "Name begins with the app's name");
    case ExtendedRule::folderChildName:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "The app's name inside another folder");
    case ExtendedRule::nameVariant:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "Another form of the app's name");
    case ExtendedRule::teamKnown:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "Carries the app's developer team prefix");
    case ExtendedRule::folderChildId:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason",
                                 "The app's identifier inside another folder");
    case ExtendedRule::vendorNamespace:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "In the developer's namespace");
    case ExtendedRule::nameNamespace:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason", "Identifier that carries the app's name");
    case ExtendedRule::jobInItem:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason",
                                 "Launch job that runs a program from one of the app's leftovers");
    case ExtendedRule::jobProgram:
        return QT_TRANSLATE_NOOP("dustwick::RuleReason",
                                 "Program run by one of the app's launch jobs");
    }
    // Reached only for a value outside the listed enumerators; it returns a literal so the
    // function never runs off its end without a value.
    return "";
}

} // namespace

QString text(ExtendedRule rule) {
    // Looks up the untranslated English source in the same context; when no translation for the
    // current language is installed, Qt returns that source text.
    return QCoreApplication::translate("dustwick::RuleReason", source(rule));
}

} // namespace dustwick::RuleReason
