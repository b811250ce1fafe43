// SPDX-License-Identifier: MIT
#include "Scan/RivalGuard.h"

#include "Platform/Unicode.h"
#include "Scan/ExtendedMatcher.h"
#include "Scan/Matcher.h"

#include <algorithm>
#include <string>
#include <utility>

namespace dustwick {
namespace {

// Whether the byte continues a UTF-8 sequence: no text may be cut before it.
bool continuesCharacter(char byte) {
    // UTF-8 continuation bytes carry the top bits 10, so masking with 0xC0 and finding 0x80 marks
    // a byte that must not start a cut.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The text the guard compares for a name: its stem when it is
// identifier-like.
std::string reading(std::string text) {
    // Text without an identifier stem is compared whole.
    if (auto stem = Matcher::bundleIDStem(text))
        return std::move(*stem);
    return text;
}

} // namespace

RivalGuard::RivalGuard(const Installation& installation, TextSet excluded)
    : m_installation(installation), m_excluded(std::move(excluded)) {}

bool RivalGuard::isFreeOfRivals(std::string_view space) const {
    // Both must hold: no rival identifier inside the namespace, and no rival key at its beginning
    // as `longestRivalKey` finds them.
    return !m_installation.holdsRivalIdentifier(space, m_excluded) && longestRivalKey(space) == 0;
}

std::size_t RivalGuard::longestRivalKey(std::string_view lowered) const {
    std::size_t longest = 0;
    // The whole text is always tried; a shorter prefix is tried only on a character boundary and
    // when a full stop follows it or ExtendedMatcher accepts it as keyed without one. For
    // "com.acme.tool", "com" and "com.acme" are tried, while "com.ac" is tried only if
    // `isKeyedWithoutFullStop` allows it.
    for (std::size_t end = 1; end <= lowered.size(); ++end) {
        if (end < lowered.size()) {
            if (continuesCharacter(lowered[end]))
                continue;
            const std::string_view key = lowered.substr(0, end);
            if (lowered[end] != '.' && !ExtendedMatcher::isKeyedWithoutFullStop(lowered, key))
                continue;
        }
        if (const auto found =
                m_installation.rivalIdentifierLength(lowered.substr(0, end), m_excluded))
            longest = std::max(longest, *found);
    }
    return longest;
}

// Stricter than `longestRivalKey`: the only keys are the whole text and each prefix cut just
// before a full stop.
std::size_t RivalGuard::longestRivalKeyWithFullStop(std::string_view lowered) const {
    std::size_t longest = 0;
    const auto check = [&](std::string_view key) {
        if (const auto found = m_installation.rivalIdentifierLength(key, m_excluded))
            longest = std::max(longest, *found);
    };
    check(lowered);
    for (std::size_t dot = lowered.find('.'); dot != std::string_view::npos;
         dot = lowered.find('.', dot + 1))
        check(lowered.substr(0, dot));
    return longest;
}

bool RivalGuard::isMatchedByRival(const EntryForms& entry, LeftoverKind kind) const {
    if (longestRivalKeyWithFullStop(entry.lowered) != 0 ||
        m_installation.isRivalName(entry.normalized, m_excluded))
        return true;
    // Only group containers get a second look, at the part after the first full stop.
    if (kind != LeftoverKind::groupContainers)
        return false;
    // A group container is a rival's when what follows its team names the
    // rival's identifier, with or without "group." in front.
    const auto fullStop = entry.lowered.find('.');
    if (fullStop == std::string_view::npos)
        return false;
    // For "abcde12345.group.com.acme.app" the group is "group.com.acme.app", and dropping the six
    // bytes of "group." also tries "com.acme.app".
    const std::string_view group = entry.lowered.substr(fullStop + 1);
    return longestRivalKeyWithFullStop(group) != 0 ||
           (group.starts_with("group.") && longestRivalKeyWithFullStop(group.substr(6)) != 0);
}

bool RivalGuard::admits(const EntryForms& entry, LeftoverKind kind, const PreparedName* folder,
                        std::size_t claimLength, std::size_t nameLength) const {
    // A match by a rival's own rules refuses the entry whatever the claim length.
    if (isMatchedByRival(entry, kind))
        return false;
    // Each reading is reduced to its stem when identifier-like, and a rival key at least as long
    // as the claim refuses the entry. With claimLength 12, a rival key of 8 admits it and one of
    // 12 refuses it; with claimLength 0, any rival key refuses.
    for (const std::string& text : {reading(std::string(entry.lowered)), reading(entry.restLowered),
                                    reading(Matcher::unwrapContainerName(entry.lowered))}) {
        const std::size_t rival = longestRivalKey(text);
        if (rival != 0 && rival >= claimLength)
            return false;
    }
    const std::string_view form = entry.restNameForm;
    // With nameLength 0, any rival name candidate that begins the rest refuses the entry, since
    // every length reaches 0.
    for (std::size_t end = 1; end <= form.size(); ++end) {
        if (end < form.size() && continuesCharacter(form[end]))
            continue;
        const std::string_view prefix = form.substr(0, end);
        if (m_installation.isRivalNameCandidate(prefix, m_excluded) &&
            ExtendedMatcher::length(prefix) >= nameLength)
            return false;
    }
    if (folder) {
        // An empty join is never looked up as a rival name.
        const std::string combined = Unicode::joinedNFC(folder->normalized(), entry.normalized);
        if (!combined.empty() && m_installation.isRivalName(combined, m_excluded))
            return false;
    }
    return true;
}

} // namespace dustwick
