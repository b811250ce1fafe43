// SPDX-License-Identifier: MIT
#include "CLI/DescriptorOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace dustwick::cli {

DescriptorOutput::DescriptorOutput(int descriptor, bool lineBuffered)
    : m_descriptor(descriptor), m_lineBuffered(lineBuffered) {
    // The put area is the whole fixed array, so the stream writes into it until it is full.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

DescriptorOutput::~DescriptorOutput() {
    // Whatever the drain answers, a failure stays in m_error.
    drain();
}

std::optional<std::string> DescriptorOutput::failure() const {
    if (m_error == 0)
        return std::nullopt;
    return std::string(std::strerror(m_error));
}

bool DescriptorOutput::drain() {
    const char* next = pbase();
    const char* const end = pptr();
    // A partial write advances past the bytes taken and tries again; EINTR retries; any other
    // error is kept in m_error and ends the loop, so m_error always holds the first failure.
    while (m_error == 0 && next < end) {
        const auto written = ::write(m_descriptor, next, static_cast<std::size_t>(end - next));
        if (written > 0)
            next += written;
        else if (written < 0 && errno != EINTR)
            m_error = errno;
        else if (written == 0)
            m_error = EIO; // a write that takes nothing would never end
    }
    // What could not be written is dropped: it is never written later, out
    // of order behind the failure.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return m_error == 0;
}

// Called when the put area is full or for an explicit flush: the buffer is drained first, then the
// character takes the first free slot.
DescriptorOutput::int_type DescriptorOutput::overflow(int_type character) {
    if (!drain())
        return traits_type::eof();
    // An eof argument asks only for the drain, and answers success with a value other than eof.
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    *pptr() = traits_type::to_char_type(character);
    pbump(1);
    // In line-buffered mode a newline written one character at a time is sent at once.
    if (m_lineBuffered && traits_type::to_char_type(character) == '\n' && !drain())
        return traits_type::eof();
    return character;
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
    std::streamsize taken = 0;
    // Copies in chunks of the free room: 10000 bytes into an empty buffer go in as 8192, a drain,
    // then 1808.
    while (taken < count) {
        if (m_error != 0)
            return taken;
        if (pptr() == epptr() && !drain())
            return taken;
        const auto room = static_cast<std::streamsize>(epptr() - pptr());
        const std::streamsize chunk = std::min(room, count - taken);
        std::copy_n(text + taken, chunk, pptr());
        pbump(static_cast<int>(chunk));
        taken += chunk;
    }
    // Taken either way: a failure shows at the next write, at the flush and
    // in `failure`.
    if (m_lineBuffered && std::string_view(text, static_cast<std::size_t>(count)).find('\n') !=
                              std::string_view::npos)
        drain();
    return taken;
}

// Answers -1 after a failure, which makes the stream's flush set badbit.
int DescriptorOutput::sync() {
    return drain() ? 0 : -1;
}

} // namespace dustwick::cli
