// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace dustwick {

// The localised, case-insensitive order of names: ICU's collator at secondary
// strength (case ignored, accents kept, canonical equivalents equal). One
// collator is not shared between threads; make one per sort.
class LocalizedCollator {
public:
    // The collator of the process's default locale, taken from LC_ALL,
    // LC_COLLATE or LANG; the root collator for C and POSIX (whose ICU locale
    // would order every capital first).
    LocalizedCollator();
    // The collator of the named ICU locale ("en_US", "de", "" for root).
    explicit LocalizedCollator(const std::string& locale);

    // Negative, zero or positive as `a` orders before, with or after `b`.
    int compare(std::string_view a, std::string_view b) const;
    bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

    // The ICU locale the default constructor uses ("" for root).
    static std::string defaultLocale();

private:
    struct Close {
        void operator()(UCollator* collator) const;
    };
    std::unique_ptr<UCollator, Close> m_collator;
};

} // namespace dustwick
