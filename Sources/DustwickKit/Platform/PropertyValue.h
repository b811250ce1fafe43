// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dustwick {

struct PropertyValue;
using PropertyArray = std::vector<PropertyValue>;
using PropertyDictionary = std::map<std::string, PropertyValue, std::less<>>;

// One value of a property list, of any of its types. A plain value: copies
// are independent.
struct PropertyValue {
    struct Data {
        std::vector<std::uint8_t> bytes;
        friend bool operator==(const Data&, const Data&) = default;
    };
    struct Date {
        double secondsSinceReferenceDate = 0; // since 2001-01-01 00:00:00 UTC
        friend bool operator==(const Date&, const Date&) = default;
    };
    using Storage = std::variant<std::string, bool, std::int64_t, double, Data, Date, PropertyArray,
                                 PropertyDictionary>;

    Storage value;

    // The value as the type asked for, or null when it is of another type.
    const std::string* string() const { return std::get_if<std::string>(&value); }
    const PropertyArray* array() const { return std::get_if<PropertyArray>(&value); }
    const PropertyDictionary* dictionary() const { return std::get_if<PropertyDictionary>(&value); }

    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

// The string stored under `key`, or null when the key is missing or its value
// is not a string.
const std::string* stringForKey(const PropertyDictionary& dictionary, std::string_view key);

} // namespace dustwick
