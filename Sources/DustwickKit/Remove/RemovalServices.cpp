// SPDX-License-Identifier: MIT
#include "Remove/RemovalServices.h"

#include "Platform/FileManager.h"
#include "Remove/HelperCalls.h"

#include <unistd.h>

namespace dustwick {

RemovalServices::RemovalServices(const Locations& where, bool helperEnabled,
                                 const HelperEndpoint& helper)
    : locations(where),
      trash([where](const std::filesystem::path& url) { return Trasher::moveToTrash(url, where); }),
      trashSystemItems([socket = helper.socket](const std::vector<std::filesystem::path>& urls) {
          return HelperCalls::trashSystemItems(urls, socket);
      }),
      readBackgroundItems(
          [socket = helper.socket] { return HelperCalls::readBackgroundItems(socket); }),
      isHelperEnabled(helperEnabled), helperSystemRoot(helper.systemRoot),
      isServedByHelper(helper.servesThisProgram),
      isWritable([](const std::filesystem::path& path) { return FileManager::isWritable(path); }),
      uid(static_cast<std::int64_t>(::getuid())) {}

} // namespace dustwick
