// SPDX-License-Identifier: MIT
#include "Support/FileContents.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dustwick::test {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::string_view contents) {
    // A bare file name has no parent folder to create.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream stream(path, std::ios::binary);
    stream.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing flushes the buffered bytes, so the stream state checked next also covers a failed
    // flush.
    stream.close();
    if (!stream)
        throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot read " + path.string());
    // Binary mode and the buffer iterators take every byte as it is, with no newline translation.
    std::string contents{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad())
        throw std::runtime_error("cannot read " + path.string());
    return contents;
}

} // namespace dustwick::test
