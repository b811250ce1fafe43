// SPDX-License-Identifier: MIT
#include "App/Views/RuleReason.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

// The window keeps its own copy of the sentences, for the translation
// tools; untranslated, it must say what the library says.
TEST(RuleReasonTest, EachUntranslatedReasonIsTheLibrarysSentence) {
    for (const ExtendedRule rule : allExtendedRules) {
        const std::string_view sentence = reason(rule);
        EXPECT_EQ(RuleReason::text(rule),
                  QString::fromUtf8(sentence.data(), static_cast<qsizetype>(sentence.size())))
            << rawValue(rule);
    }
}

} // namespace
} // namespace dustwick
