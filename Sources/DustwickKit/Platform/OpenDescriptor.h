// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>
#include <utility>

namespace dustwick {

// Owns one open file descriptor of the platform layer and closes it when
// destroyed. A negative value (the result of a failed open) owns nothing.
class OpenDescriptor {
public:
    OpenDescriptor() = default;
    explicit OpenDescriptor(int fd) : m_fd(fd) {}
    ~OpenDescriptor() { reset(); }
    OpenDescriptor(OpenDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    OpenDescriptor& operator=(OpenDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    OpenDescriptor(const OpenDescriptor&) = delete;
    OpenDescriptor& operator=(const OpenDescriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

} // namespace dustwick
