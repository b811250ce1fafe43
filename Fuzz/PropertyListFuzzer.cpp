// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the property list reader: every input must give a
// value or an error, never a crash, a hang or a leak.
#include "Platform/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto value = dustwick::PropertyList::parse(bytes);
    // A value read back must be a tree that can be copied and destroyed.
    if (value) {
        const dustwick::PropertyValue copy = *value;
        static_cast<void>(copy);
    }
    return 0;
}
