// SPDX-License-Identifier: MIT
#include "Scan/PreparedName.h"

#include "Platform/Unicode.h"
#include "Platform/Utf8.h"
#include "Scan/Matcher.h"

namespace dustwick {

PreparedName::PreparedName(std::string_view name)
    : m_lowered(Unicode::lowercasedNFC(name)), m_normalized(Matcher::normalizeLowered(m_lowered)) {}

void PreparedName::assign(std::string_view name) {
    // The full lower-casing of ASCII text maps A-Z alone, and ASCII text is
    // its own NFC form.
    if (Utf8::isASCII(name)) {
        m_lowered.assign(name);
        for (char& c : m_lowered) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    } else {
        m_lowered = Unicode::lowercasedNFC(name);
    }
    Matcher::normalizeLowered(m_lowered, m_normalized);
}

} // namespace dustwick
