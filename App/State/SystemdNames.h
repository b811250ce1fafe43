// SPDX-License-Identifier: MIT
#pragma once

#include "Protocol/HelperProtocol.h"

#include <QLatin1String>
#include <string_view>

// The names under which systemd's manager answers on the system bus, and the
// unit through which it starts the helper daemon.
namespace dustwick::SystemdNames {

inline constexpr QLatin1String service{"org.freedesktop.systemd1"};
inline constexpr QLatin1String managerPath{"/org/freedesktop/systemd1"};
inline constexpr QLatin1String managerInterface{"org.freedesktop.systemd1.Manager"};
inline constexpr QLatin1String unitInterface{"org.freedesktop.systemd1.Unit"};
inline constexpr QLatin1String propertiesInterface{"org.freedesktop.DBus.Properties"};

// The helper's socket unit (packaging/systemd): registering the daemon
// enables and starts it, and systemd starts the daemon when a client
// connects.
inline constexpr QLatin1String helperSocketUnit{"dev.fenmoor.dustwick.helper.socket"};
static_assert(std::string_view(helperSocketUnit.data(), helperSocketUnit.size())
                  .starts_with(HelperConstants::machServiceName),
              "the helper's units carry the daemon's name");

} // namespace dustwick::SystemdNames
