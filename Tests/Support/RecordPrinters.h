// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"
#include "Model/CaskInstall.h"
#include "Model/Confidence.h"
#include "Model/InstalledApp.h"
#include "Model/LaunchAgentInfo.h"
#include "Model/LeftoverItem.h"
#include "Model/LeftoverKind.h"
#include "Model/SearchRoot.h"

#include <ostream>

// How GoogleTest prints the records in a failure message (found by
// argument-dependent lookup), so that a failed comparison shows fields
// instead of bytes.
namespace dustwick {

void PrintTo(Confidence confidence, std::ostream* out);
void PrintTo(LeftoverKind kind, std::ostream* out);
void PrintTo(const AppIdentity& identity, std::ostream* out);
void PrintTo(const InstalledApp& app, std::ostream* out);
void PrintTo(const LaunchAgentInfo& info, std::ostream* out);
void PrintTo(const LeftoverItem& item, std::ostream* out);
void PrintTo(const SearchRoot& root, std::ostream* out);
void PrintTo(const CaskInstall& cask, std::ostream* out);

} // namespace dustwick
