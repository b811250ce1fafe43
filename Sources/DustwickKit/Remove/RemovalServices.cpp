// SPDX-License-Identifier: MIT
#include "Remove/RemovalServices.h"

#include "Platform/FileManager.h"
#include "Remove/HelperCalls.h"

#include <unistd.h>

namespace dustwick {

RemovalServices::RemovalServices(const Locations& where, bool helperEnabled,
                                 const std::filesystem::path& helperSocket)
    : locations(where),
      trash([where](const std::filesystem::path& url) { return Trasher::trash(url, where); }),
      trashSystemItems([helperSocket](const std::vector<std::filesystem::path>& urls) {
          return HelperCalls::trashSystemItems(urls, helperSocket);
      }),
      readBackgroundItems(
          [helperSocket] { return HelperCalls::readBackgroundItems(helperSocket); }),
      isHelperEnabled(helperEnabled),
      isWritable([](const std::filesystem::path& path) { return FileManager::isWritable(path); }),
      uid(static_cast<std::int64_t>(::getuid())) {}

} // namespace dustwick
