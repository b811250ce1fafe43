// SPDX-License-Identifier: MIT
#include "Scan/PreparedName.h"

#include "Scan/Matcher.h"
#include "Scan/NameText.h"

namespace dustwick {

PreparedName::PreparedName(std::string_view name)
    : m_lowered(NameText::lowered(name)), m_normalized(Matcher::normalizeLowered(m_lowered)) {}

} // namespace dustwick
