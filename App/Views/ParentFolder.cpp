// SPDX-License-Identifier: MIT
#include "App/Views/ParentFolder.h"

#include "App/Desktop/QtPath.h"
#include "Platform/FilePath.h"

namespace dustwick::ParentFolder {

QString abbreviated(const std::filesystem::path& url, const std::filesystem::path& home) {
    // The folder the item lies in, as text.
    const std::string folder = FilePath::deletingLastPathComponent(url).string();
    const std::string homeText = FilePath::withoutTrailingSlashes(home);
    // With no usable home, or a folder outside it, the full path is shown.
    if (homeText.empty() || homeText == "/" || !folder.starts_with(homeText))
        return QtPath::text(folder);
    const std::string rest = folder.substr(homeText.size());
    if (!rest.empty() && !rest.starts_with('/'))
        return QtPath::text(folder);
    // An empty rest means the folder is home itself, giving "~".
    return QtPath::text("~" + rest);
}

} // namespace dustwick::ParentFolder
