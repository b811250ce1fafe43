// SPDX-License-Identifier: MIT
#include "Support/TemporaryFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace dustwick::test {

TemporaryFolder::TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dustwick-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    namespace fs = std::filesystem;
    // Tests close folders on purpose, to the unprivileged user and, when they
    // do not run as root, to their own user too. Each folder gets its owner's
    // rights back before the walk enters it, so that the walk and the removal
    // reach everything; a folder that stays closed only ends the walk below it.
    std::error_code ignored;
    const auto open = [&ignored](const fs::path& folder) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    };
    open(m_path);
    std::error_code walking;
    for (auto it = fs::recursive_directory_iterator(
             m_path, fs::directory_options::skip_permission_denied, walking);
         !walking && it != fs::recursive_directory_iterator(); it.increment(walking)) {
        if (fs::is_directory(it->symlink_status(ignored)))
            open(it->path());
    }
    fs::remove_all(m_path, ignored);
}

} // namespace dustwick::test
