// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/CaskInstall.h"
#include "Model/Confidence.h"
#include "Model/Findings.h"
#include "Model/InstalledApp.h"
#include "Model/LaunchAgentInfo.h"
#include "Model/LeftoverItem.h"
#include "Model/LeftoverKind.h"
#include "Model/SearchRoot.h"
#include "Platform/RunningApplication.h"
#include "Platform/Stopped.h"

#include <gtest/gtest-printers.h>
#include <tl/expected.hpp>

#include <ostream>

// How GoogleTest prints the records in a failure message (found by
// argument-dependent lookup), so that a failed comparison shows fields
// instead of bytes.
namespace dustwick {

// These overloads must stay in namespace dustwick, beside the types they print, because GoogleTest
// finds PrintTo only through argument-dependent lookup on the printed type.
void PrintTo(Confidence confidence, std::ostream* out);
void PrintTo(LeftoverKind kind, std::ostream* out);
void PrintTo(const AppIdentity& identity, std::ostream* out);
void PrintTo(const InstalledApp& app, std::ostream* out);
void PrintTo(const LaunchAgentInfo& info, std::ostream* out);
void PrintTo(const LeftoverItem& item, std::ostream* out);
void PrintTo(const SearchRoot& root, std::ostream* out);
void PrintTo(const CaskInstall& cask, std::ostream* out);
void PrintTo(const Stopped& stopped, std::ostream* out);
void PrintTo(const RunningApplication& application, std::ostream* out);

// Both members go through testing::PrintToString, so each element is printed by the overload for
// its own type when there is one. The output reads like "{items [...], unreadable [...]}".
template <class Item>
void PrintTo(const Findings<Item>& findings, std::ostream* out) {
    *out << "{items " << testing::PrintToString(findings.items) << ", unreadable "
         << testing::PrintToString(findings.unreadableURLs) << '}';
}

template <class T>
void PrintTo(const tl::expected<T, Stopped>& answer, std::ostream* out) {
    // A value prints as the value alone and an error prints as the Stopped record, with nothing to
    // mark which of the two the answer holds.
    if (answer)
        *out << testing::PrintToString(*answer);
    else
        PrintTo(answer.error(), out);
}

} // namespace dustwick
