// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

namespace dustwick::test {

// A fresh folder under the system's temporary folder, removed with all its
// contents (permissions restored first) when the value is destroyed.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace dustwick::test
