// SPDX-License-Identifier: MIT
#include "Platform/PropertyValue.h"

namespace dustwick {

const std::string* stringForKey(const PropertyDictionary& dictionary, std::string_view key) {
    // The map's transparent comparator looks up the string_view key without building a
    // std::string.
    const auto found = dictionary.find(key);
    if (found == dictionary.end())
        return nullptr;
    // A non-string value yields null, just like a missing key.
    return found->second.string();
}

} // namespace dustwick
