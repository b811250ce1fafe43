// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dustwick::test {

// A record value and, for each field, a value that differs from it in that
// field alone, named after the field.
template <class T>
struct FieldVariants {
    T base;
    std::vector<std::pair<std::string, T>> variants;
};

// Equality and hashing must cover every field: a copy of `base` is equal and
// hashes the same; each variant is unequal and hashes differently. (The
// values are fixed, so a hash check here is deterministic: it fails only when
// a field is left out of the hash, or on a real collision of these values.)
template <class T>
void expectEveryFieldCounts(const FieldVariants<T>& values) {
    const T copy = values.base;
    EXPECT_TRUE(copy == values.base);
    EXPECT_EQ(std::hash<T>{}(copy), std::hash<T>{}(values.base));
    for (const auto& [field, variant] : values.variants) {
        SCOPED_TRACE("differing field: " + field);
        EXPECT_FALSE(variant == values.base);
        EXPECT_TRUE(variant != values.base);
        EXPECT_NE(std::hash<T>{}(variant), std::hash<T>{}(values.base));
    }
}

} // namespace dustwick::test
