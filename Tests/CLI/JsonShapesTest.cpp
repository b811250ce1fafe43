// SPDX-License-Identifier: MIT
// Paths in the JSON documents, in-process: text when they are text, and
// their exact bytes beside it when they are not.
#include "CLI/JsonShapes.h"

#include "CliProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dustwick::cli {
namespace {

namespace fs = std::filesystem;
using JsonShapes::Json;

// The vectors cover inputs that leave zero, one and two bytes over a full group, so they exercise
// "==", "=" and no padding.
TEST(JsonShapes, Base64FollowsTheStandardsVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors)
        EXPECT_EQ(JsonShapes::base64(bytes), text) << bytes;
    // Every byte value from 0 to 255 has to survive a round trip through base64 and the test's
    // decoder.
    const std::string everyByte = [] {
        std::string all;
        for (int byte = 0; byte < 256; ++byte)
            all += static_cast<char>(byte);
        return all;
    }();
    EXPECT_EQ(test::base64Decoded(JsonShapes::base64(everyByte)), everyByte);
}

TEST(JsonShapes, APathThatIsNoTextCarriesItsBytes) {
    struct Case {
        const char* what;
        std::string path;
        bool hasBytes;
    };
    const Case cases[] = {
        {"ASCII", "/Users/u/Library/Caches/com.example.tern", false},
        {"UTF-8", "/Users/u/Library/Caf\xc3\xa9", false},
        {"a lone continuation byte", "/Users/u/bad\x80name", true},
        {"Latin-1", "/Users/u/Caf\xe9", true},
        {"a cut sequence at the end", "/Users/u/x\xe2\x82", true},
        {"an encoded surrogate", "/Users/u/\xed\xa0\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json object = Json::object();
        // The path is passed with a trailing slash while the expectations compare against the path
        // without it, which checks that setPath drops that slash.
        JsonShapes::setPath(object, "path", fs::path(c.path + "/"));
        ASSERT_EQ(object.contains("pathBytes"), c.hasBytes)
            << object.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (c.hasBytes) // without the trailing slash, as the text
            EXPECT_EQ(test::base64Decoded(object.at("pathBytes").get<std::string>()), c.path);
        else
            EXPECT_EQ(object.at("path"), c.path);
    }

    Json none = Json::object();
    // nullopt becomes a JSON null, and no Bytes key is added beside it.
    JsonShapes::setPath(none, "trashedPath", std::nullopt);
    EXPECT_EQ(none, (Json{{"trashedPath", nullptr}}));
}

TEST(JsonShapes, AListWithAPathThatIsNoTextCarriesItsBytesBesideIt) {
    Json plain = Json::object();
    JsonShapes::setPaths(plain, "moved", {"/a", "/b"});
    EXPECT_EQ(plain, (Json{{"moved", {"/a", "/b"}}}));

    Json mixed = Json::object();
    // A single non-text path adds movedBytes as an array parallel to moved, holding null wherever
    // the text form is enough.
    JsonShapes::setPaths(mixed, "moved", {"/a", "/b\xff", "/c"});
    ASSERT_TRUE(mixed.contains("movedBytes"));
    const Json& bytes = mixed.at("movedBytes");
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_TRUE(bytes[0].is_null());
    EXPECT_EQ(test::base64Decoded(bytes[1].get<std::string>()), "/b\xff");
    EXPECT_TRUE(bytes[2].is_null());

    Json empty = Json::object();
    // An empty list still yields an empty array, and no Bytes key is added.
    JsonShapes::setPaths(empty, "unreadable", {});
    EXPECT_EQ(empty, (Json{{"unreadable", Json::array()}}));
}

} // namespace
} // namespace dustwick::cli
