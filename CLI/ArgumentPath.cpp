// SPDX-License-Identifier: MIT
#include "CLI/ArgumentPath.h"

#include "Platform/FilePath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <system_error>

namespace dustwick::cli::ArgumentPath {

namespace {

namespace fs = std::filesystem;

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

// The real path of the folder at `path`, every link followed; the error
// number when there is none.
tl::expected<std::string, int> realFolder(const std::string& path) {
    const std::unique_ptr<char, FreeDeleter> real(::realpath(path.c_str(), nullptr));
    if (!real)
        return tl::unexpected(errno);
    struct stat status {};
    if (::stat(real.get(), &status) != 0)
        return tl::unexpected(errno);
    if (!S_ISDIR(status.st_mode))
        return tl::unexpected(ENOTDIR);
    return std::string(real.get());
}

} // namespace

tl::expected<fs::path, std::string> resolved(std::string_view argument) {
    // An empty name would be taken against the working folder and name the
    // folder itself.
    if (argument.empty())
        return tl::unexpected(std::string("The file name is empty."));
    std::string absolute;
    if (!argument.starts_with('/')) {
        std::error_code error;
        const fs::path workingFolder = fs::current_path(error);
        if (error)
            return tl::unexpected("The working folder cannot be read: " + error.message() + ".");
        absolute = workingFolder.native() + "/";
    }
    absolute += argument;

    // Built component by component; empty stands for "/". Taking ".." off
    // the text would climb out of the link it follows instead of out of the
    // link's target, and so name an item the system never reaches.
    std::string path;
    std::size_t start = 0;
    while (start <= absolute.size()) {
        const std::size_t end = std::min(absolute.find('/', start), absolute.size());
        const std::string_view component = std::string_view(absolute).substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component != "..") {
            path += '/';
            path += component;
            continue;
        }
        const std::string reached = path.empty() ? "/" : path;
        const auto folder = realFolder(reached);
        if (!folder)
            return tl::unexpected("The path cannot be followed past \u201C" + reached +
                                  "\u201D before \u201C..\u201D: " + std::strerror(folder.error()) +
                                  ".");
        path = FilePath::deletingLastPathComponent(*folder).native();
        if (path == "/")
            path.clear();
    }
    return fs::path(path.empty() ? "/" : path);
}

fs::path itemKey(const fs::path& path) {
    const fs::path standardized = FilePath::standardized(path);
    if (standardized == "/" || !standardized.is_absolute())
        return standardized;
    const auto folder = realFolder(FilePath::deletingLastPathComponent(standardized).native());
    if (!folder)
        return standardized;
    const std::string name = FilePath::lastPathComponent(standardized);
    return fs::path(*folder == "/" ? "/" + name : *folder + "/" + name);
}

} // namespace dustwick::cli::ArgumentPath
