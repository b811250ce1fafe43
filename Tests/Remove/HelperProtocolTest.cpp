// SPDX-License-Identifier: MIT
#include "Protocol/HelperProtocol.h"

#include "Protocol/HelperFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

using Method = HelperRequest::Method;
using namespace std::string_literals;

// encodeRequest returns an optional. The comparison checks the exact JSON text, including key
// order and the empty arguments array of methods that take no parameters.
TEST(HelperProtocolTest, RequestsHaveTheWireFormOfTheirSelector) {
    // Keys come out sorted; the texts are what the daemon of any build reads.
    EXPECT_EQ(HelperProtocol::encodeRequest(HelperRequest::version()),
              R"({"arguments":[],"selector":"versionWithReply:"})");
    EXPECT_EQ(HelperProtocol::encodeRequest(HelperRequest::readBackgroundItems()),
              R"({"arguments":[],"selector":"readBackgroundItemsWithReply:"})");
    // trashSystemItems sends all of its paths as one nested array, which is its only argument.
    EXPECT_EQ(HelperProtocol::encodeRequest(HelperRequest::trashSystemItems({"/a", "/b"})),
              R"({"arguments":[["/a","/b"]],"selector":"trashSystemItemsWithPaths:reply:"})");
}

TEST(HelperProtocolTest, RequestsSurviveTheRoundTrip) {
    // The s suffix keeps the embedded NUL inside the std::string; without it the literal would end
    // at the NUL. Duplicates and an empty path must also come back unchanged.
    const std::vector<HelperRequest> requests = {
        HelperRequest::version(),
        HelperRequest::readBackgroundItems(),
        HelperRequest::trashSystemItems({}),
        HelperRequest::trashSystemItems({"/Library/Caches/Café \"quoted\" \\ ✓",
                                         "/Applications/A.app", "/Applications/A.app", "",
                                         "/Library/Caches/nul\0inside"s}),
    };
    for (const auto& request : requests) {
        const auto encoded = HelperProtocol::encodeRequest(request);
        // ASSERT leaves the whole test on the first request that fails to encode, because the
        // dereference below needs a value.
        ASSERT_TRUE(encoded);
        EXPECT_EQ(HelperProtocol::decodeRequest(*encoded), request) << *encoded;
    }
}

// A path byte that cannot start a UTF-8 sequence makes encoding give nothing at all.
TEST(HelperProtocolTest, RequestWithAPathThatIsNotUtf8CannotBeEncoded) {
    EXPECT_FALSE(HelperProtocol::encodeRequest(HelperRequest::trashSystemItems({"/Library/\xff"})));
}

// Only an object with exactly the keys selector and arguments is accepted. Missing or extra keys
// fail, and so does a selector with the wrong case, without its colon or not a string. Argument
// types or counts that do not fit the method fail, as do invalid UTF-8, trailing text and cut-off
// JSON.
TEST(HelperProtocolTest, MalformedRequestsAreRefused) {
    const std::vector<std::string> payloads = {
        "",
        "null",
        "[]",
        "{}",
        "not json",
        R"({"selector":"versionWithReply:"})",
        R"({"arguments":[]})",
        R"({"selector":"versionWithReply:","arguments":[],"extra":1})",
        R"({"selector":"VersionWithReply:","arguments":[]})",
        R"({"selector":"versionWithReply","arguments":[]})",
        R"({"selector":["versionWithReply:"],"arguments":[]})",
        R"({"selector":"versionWithReply:","arguments":{}})",
        R"({"selector":"versionWithReply:","arguments":[null]})",
        R"({"selector":"readBackgroundItemsWithReply:","arguments":["x"]})",
        R"({"selector":"trashSystemItemsWithPaths:reply:","arguments":[]})",
        R"({"selector":"trashSystemItemsWithPaths:reply:","arguments":["/a"]})",
        R"({"selector":"trashSystemItemsWithPaths:reply:","arguments":[[],[]]})",
        R"({"selector":"trashSystemItemsWithPaths:reply:","arguments":[["/a",1]]})",
        R"({"selector":"trashSystemItemsWithPaths:reply:","arguments":[["/a",null]]})",
        R"({"selector":"trashSystemItemsWithPaths:reply:","arguments":[[["/a"]]]})",
        "{\"selector\":\"trashSystemItemsWithPaths:reply:\",\"arguments\":[[\"/\xff\"]]}",
        R"({"selector":"versionWithReply:","arguments":[]} trailing)",
        R"({"selector":"versionWithReply:","arguments":[])",
    };
    for (const auto& payload : payloads)
        EXPECT_FALSE(HelperProtocol::decodeRequest(payload)) << payload;
}

// decodeReply needs the method because each method has its own reply shape. version needs a
// string; readBackgroundItems takes a string or null; trashSystemItems needs an object whose
// values are all strings. Anything else gives nothing.
TEST(HelperProtocolTest, RepliesAreCheckedAgainstTheMethodsShape) {
    struct Case {
        Method method;
        std::string payload;
        std::optional<HelperReply> expected;
    };
    // The expected dictionary for the one case whose reply holds a message.
    const HelperReply::Dictionary messages = {{"/a", "outside the allowed system locations"}};
    const std::vector<Case> cases = {
        {Method::version, R"({"reply":"3"})", HelperReply{"3"}},
        {Method::version, R"({"reply":null})", std::nullopt},
        {Method::version, R"({"reply":3})", std::nullopt},
        {Method::readBackgroundItems, R"({"reply":null})", HelperReply{}},
        {Method::readBackgroundItems, R"({"reply":"dump"})", HelperReply{"dump"}},
        {Method::readBackgroundItems, R"({"reply":["dump"]})", std::nullopt},
        {Method::trashSystemItems, R"({"reply":{}})", HelperReply{HelperReply::Dictionary{}}},
        {Method::trashSystemItems, R"({"reply":{"/a":"outside the allowed system locations"}})",
         HelperReply{messages}},
        {Method::trashSystemItems, R"({"reply":{"/a":1}})", std::nullopt},
        {Method::trashSystemItems, R"({"reply":"done"})", std::nullopt},
        {Method::trashSystemItems, R"({"reply":null})", std::nullopt},
        {Method::version, R"({"reply":"3","more":1})", std::nullopt},
        {Method::version, R"({"answer":"3"})", std::nullopt},
        {Method::version, R"("3")", std::nullopt},
        {Method::version, "{\"reply\":\"\xc3\"}", std::nullopt},
    };
    for (const auto& [method, payload, expected] : cases)
        EXPECT_EQ(HelperProtocol::decodeReply(method, payload), expected) << payload;
}

// The values must come back verbatim: a reply with no value, a text with newlines and a NUL, and a
// dictionary with a non-normalised path and an empty key.
TEST(HelperProtocolTest, RepliesSurviveTheRoundTrip) {
    const std::vector<std::pair<Method, HelperReply>> replies = {
        {Method::version, HelperReply{"3"}},
        {Method::readBackgroundItems, HelperReply{}},
        {Method::readBackgroundItems, HelperReply{"line one\nline ✓\n\0nul"s}},
        {Method::trashSystemItems,
         HelperReply{HelperReply::Dictionary{{"/x/../a", "cannot open /x"}, {"", "m"}}}},
    };
    for (const auto& [method, reply] : replies) {
        const auto encoded = HelperProtocol::encodeReply(reply);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(HelperProtocol::decodeReply(method, *encoded), reply) << *encoded;
    }
    // An empty HelperReply is written as an explicit null, which is the form readBackgroundItems
    // accepts as no dump.
    EXPECT_EQ(HelperProtocol::encodeReply(HelperReply{}), R"({"reply":null})");
    EXPECT_FALSE(HelperProtocol::encodeReply(HelperReply{"\xed\xa0\x80"})); // a lone surrogate
}

// The daemon's messages of a trash reply, as the client reads them back:
// every text the daemon writes, and what only looks like one.
TEST(HelperProtocolTest, TrashMessagesAreReadBackToWhatTheySay) {
    using enum TrashMessage;
    // Each text the daemon may write is paired with the class readTrashMessage should give it. The
    // 23-digit count is beyond any 64-bit integer and still counts as partlyHandedOver.
    const struct {
        std::string message;
        TrashMessage says;
    } cases[] = {
        {"outside the allowed system locations", outsideAllowedLocations},
        {"cannot open /Library/Caches", cannotOpenFolder},
        {"not a regular file or directory", notRegularFileOrDirectory},
        {"moved to the Trash; 1 items still owned by root", partlyHandedOver},
        {"moved to the Trash; 12345678901234567890123 items still owned by root", partlyHandedOver},
        {"the calling user is not an administrator", notAdministrator},
        {"helper connection failed", connectionFailed},
        {"not authorized: no administrator's password was accepted", notAuthorized},
        {"not authorized: the system's authorization service (polkit) did not answer",
         notAuthorized},
        {"not authorized: no authentication agent could ask for an administrator's password",
         noAuthenticationAgent},
        // Texts of the Trash's faults and of the system pass as they are.
        {"Permission denied", other},
        {"the Trash \u201c/Users/ann/.Trash\u201d is a symbolic link, which is never followed",
         other},
        {"", other},
        // Near misses: none of them says the item is in the Trash.
        {"moved to the Trash;  items still owned by root", other},
        {"moved to the Trash; two items still owned by root", other},
        {"moved to the Trash; -1 items still owned by root", other},
        {"moved to the Trash; 1 items still owned by root.", other},
        {"Moved to the Trash; 1 items still owned by root", other},
        {"moved to the Trash", other},
        {"cannot open ", other},
        {"outside the allowed system locations!", other},
        {"Helper connection failed", other},
        {"not authorized: ", other},
        {"Not authorized: no administrator's password was accepted", other},
    };
    // Matching is exact and case-sensitive. A count must be one or more decimal digits, nothing
    // may follow the fixed text, and "cannot open " needs something after it. Everything else
    // falls to other.
    for (const auto& c : cases)
        EXPECT_EQ(HelperProtocol::readTrashMessage(c.message), c.says) << c.message;
}

// The message writer and the reader must agree, so every count the daemon formats is read back as
// partlyHandedOver. 40000 covers a count of several digits.
TEST(HelperProtocolTest, ThePartialHandOverTheDaemonWritesIsReadAsInTheTrash) {
    for (const std::int64_t count : {1, 2, 40000}) {
        const std::string message = HelperProtocol::partlyHandedOverMessage(count);
        EXPECT_EQ(message,
                  "moved to the Trash; " + std::to_string(count) + " items still owned by root");
        EXPECT_EQ(HelperProtocol::readTrashMessage(message), TrashMessage::partlyHandedOver);
    }
}

// The four-byte header holds the payload length, most significant byte first: "abc" gives 00 00 00
// 03, and 0x0102 (258) bytes give 00 00 01 02.
TEST(HelperFrameTest, LengthComesFirstInBigEndianOrder) {
    EXPECT_EQ(HelperFrame::framed("abc"), "\0\0\0\3abc"s);
    const std::string payload(0x0102, 'x');
    const std::string frame = HelperFrame::framed(payload);
    EXPECT_EQ(frame.substr(0, 4), "\0\0\1\2"s);
    // A limit equal to the payload length is accepted, so the bound is inclusive.
    EXPECT_EQ(HelperFrame::payload(frame, 0x0102), payload);
}

// A buffer yields a payload only if it holds exactly the header plus the stated number of bytes,
// and that number is within the limit. A zero length gives an empty payload, not nothing.
TEST(HelperFrameTest, OnlyOneWholeFrameWithinTheLimitHasAPayload) {
    EXPECT_EQ(HelperFrame::payload("\0\0\0\0"s, 10), "");
    EXPECT_FALSE(HelperFrame::payload("\0\0\0"s, 10));      // header cut short
    EXPECT_FALSE(HelperFrame::payload("\0\0\0\5abc"s, 10)); // payload cut short
    EXPECT_FALSE(HelperFrame::payload("\0\0\0\2abc"s, 10)); // bytes left over
    EXPECT_FALSE(HelperFrame::payload("\0\0\0\xb"s + std::string(11, 'x'), 10)); // over the limit
    // The largest length a header can state, with no payload bytes behind it, must fail against
    // the real reply limit.
    EXPECT_FALSE(HelperFrame::payload("\xff\xff\xff\xff"s, HelperProtocol::maximumReplySize));
}

// End 0 writes and end 1 reads. A test that closes an end sets it to -1 so that TearDown does not
// close it a second time.
class HelperFrameSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_ends), 0); }
    void TearDown() override {
        for (int end : m_ends) {
            if (end >= 0)
                ::close(end);
        }
    }
    // Raw bytes go past HelperFrame, so tests can build frames that are malformed or cut short.
    // The whole buffer must go in one write.
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(m_ends[0], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    void closeSender() {
        ::close(m_ends[0]);
        m_ends[0] = -1;
    }
    int m_ends[2] = {-1, -1};
};

TEST_F(HelperFrameSocketTest, WrittenFrameIsReadBack) {
    // The check sign takes three bytes, so the frame's length counts bytes, well under the limit
    // of 100.
    ASSERT_TRUE(HelperFrame::write(m_ends[0], "payload ✓"));
    EXPECT_EQ(HelperFrame::read(m_ends[1], 100), "payload ✓");
}

// With a limit of 4, a header announcing 5 bytes is refused after only the header is read. The
// next plain read therefore sees the payload and the bytes after it: 5 + 5 = 10.
TEST_F(HelperFrameSocketTest, OversizedFrameIsRefusedWithoutReadingItsPayload) {
    send("\0\0\0\5hello"s + "after");
    EXPECT_FALSE(HelperFrame::read(m_ends[1], 4));
    // The five payload bytes were left in the socket.
    char rest[16] = {};
    EXPECT_EQ(::read(m_ends[1], rest, sizeof(rest)), 10);
    EXPECT_EQ(std::string(rest, 10), "helloafter");
}

// The header promises 16 bytes, but only 5 arrive before the sender closes; read must fail rather
// than give a short payload.
TEST_F(HelperFrameSocketTest, StreamEndingInsideAFrameGivesNothing) {
    send("\0\0\0\x10short"s);
    closeSender();
    EXPECT_FALSE(HelperFrame::read(m_ends[1], 100));
}

TEST_F(HelperFrameSocketTest, WritingToAPeerThatLeftFailsQuietly) {
    ::close(m_ends[1]);
    m_ends[1] = -1;
    // Without MSG_NOSIGNAL this would raise SIGPIPE and end the test.
    EXPECT_FALSE(HelperFrame::write(m_ends[0], "reply"));
}

// The sender stays open, so without a deadline the read would wait for the 11 missing bytes; after
// 50 ms it gives up.
TEST_F(HelperFrameSocketTest, AFrameStillIncompleteAtTheDeadlineGivesNothing) {
    send("\0\0\0\x10short"s);
    EXPECT_FALSE(HelperFrame::read(m_ends[1], 100, Deadline::after(std::chrono::milliseconds(50))));
}

// 4 << 20 is 4 MiB, and the reading end never reads any of it.
TEST_F(HelperFrameSocketTest, AFrameThePeerNeverTakesFailsAtTheDeadline) {
    // Far more than the socket buffers hold: a blocking send would wait for
    // room for all of it, past any deadline.
    EXPECT_FALSE(HelperFrame::write(m_ends[0], std::string(4 << 20, 'x'),
                                    Deadline::after(std::chrono::milliseconds(50))));
}

} // namespace
} // namespace dustwick
