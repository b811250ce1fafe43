// SPDX-License-Identifier: MIT
#include "Scan/PreparedName.h"

#include "Platform/Unicode.h"
#include "Scan/Matcher.h"

namespace dustwick {

PreparedName::PreparedName(std::string_view name)
    : m_lowered(Unicode::lowercasedNFC(name)), m_normalized(Matcher::normalizeLowered(m_lowered)) {}

} // namespace dustwick
