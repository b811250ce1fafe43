// SPDX-License-Identifier: MIT
// The privileged helper daemon, dev.fenmoor.dustwick.helper. Runs as root,
// started by systemd when a client connects to its socket (or by hand, when
// it binds the socket itself). Takes no arguments and reads no
// configuration: everything it trusts is compiled in.
#include "Helper/HelperListener.h"
#include "Helper/HelperServiceConfiguration.h"
#include "Helper/ListenerDelegate.h"
#include "Remove/HelperProtocol.h"

#include <filesystem>
#include <utility>

int main() {
    using namespace dustwick;
    ListenerDelegate delegate({std::filesystem::path(HelperConstants::installedApplication),
                               std::filesystem::path(HelperConstants::installedCommandLineTool)});
    return HelperListener::start(HelperConstants::socketPath, std::move(delegate),
                                 HelperServiceConfiguration::production());
}
