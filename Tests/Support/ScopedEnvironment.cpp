// SPDX-License-Identifier: MIT
#include "Support/ScopedEnvironment.h"

#include <cstdlib>

namespace dustwick::test {
namespace {

void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

void ScopedEnvironment::set(const std::string& name, const std::optional<std::string>& value) {
    // The old value is copied into a std::string before setenv runs, because the pointer from
    // getenv may not survive setenv. Absence is saved as nullopt.
    const char* previous = std::getenv(name.c_str());
    m_saved.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
    apply(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    // Restoring in reverse order means a name set twice ends with the value it had before the
    // first set.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        apply(it->first, it->second);
}

} // namespace dustwick::test
