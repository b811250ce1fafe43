// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>

namespace dustwick::cli {

// The program's standard output: a buffer over a file descriptor that
// remembers why a write failed, so that output nobody could read (standard
// output closed, a full disk, a reader that went away) ends the program
// with a message instead of passing for success. On a terminal every line
// is written when it ends, as people expect to see it. Not thread-safe.
class DescriptorOutput final : public std::streambuf {
public:
    // Writes to `descriptor`, which stays open and is not owned; line by
    // line when `lineBuffered`.
    DescriptorOutput(int descriptor, bool lineBuffered);
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;
    // Writes what is still buffered.
    ~DescriptorOutput() override;

    // Why the first write that failed did fail (the system's description of
    // its error); nothing while every write succeeded. Once one has failed,
    // nothing more is written and every later write fails as well.
    [[nodiscard]] std::optional<std::string> failure() const;

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Writes the buffer out; false once a write has failed.
    bool drain();

    int m_descriptor;
    bool m_lineBuffered;
    int m_error = 0;
    std::array<char, 8192> m_buffer{};
};

} // namespace dustwick::cli
