// SPDX-License-Identifier: MIT
#include "Platform/LocalizedCollator.h"

#include <unicode/ucol.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace dustwick {
namespace {

UCollator* openCollator(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    // An unknown locale falls back to root with a warning, not an error.
    UCollator* collator = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status))
        return nullptr;
    // Secondary strength ignores case but keeps accents; normalisation makes
    // canonical equivalents ("é" and "e" + U+0301) compare equal; punctuation
    // and spaces count as characters, as in the platform's comparison.
    ucol_setStrength(collator, UCOL_SECONDARY);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_OFF, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

void LocalizedCollator::Close::operator()(UCollator* collator) const {
    ucol_close(collator);
}

LocalizedCollator::LocalizedCollator() : LocalizedCollator(defaultLocale()) {}

LocalizedCollator::LocalizedCollator(const std::string& locale) : m_collator(openCollator(locale)) {
    if (!m_collator)
        m_collator.reset(openCollator(""));
}

int LocalizedCollator::compare(std::string_view a, std::string_view b) const {
    constexpr std::size_t maximumLength = std::numeric_limits<std::int32_t>::max();
    if (m_collator && a.size() <= maximumLength && b.size() <= maximumLength) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            ucol_strcollUTF8(m_collator.get(), a.data(), static_cast<std::int32_t>(a.size()),
                             b.data(), static_cast<std::int32_t>(b.size()), &status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
    }
    // Without ICU's data (or for absurd lengths) the byte order is the best
    // there is; it is still a strict weak order.
    return sign(a.compare(b));
}

std::string LocalizedCollator::defaultLocale() {
    // The POSIX precedence for the collation category.
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // "de_DE.UTF-8@euro" names the ICU locale "de_DE".
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The C locale orders by code point, every capital first; the root
    // collator is the order a user of those settings expects.
    if (locale == "C" || locale == "POSIX")
        locale.clear();
    return locale;
}

} // namespace dustwick
