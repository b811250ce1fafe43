// SPDX-License-Identifier: MIT
#include "Platform/PropertyList.h"

#include "Support/FileContents.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

// Fixture property lists are read from the plist subfolder of the folder given by
// DUSTWICK_TEST_DATA.
const fs::path dataFolder = fs::path(DUSTWICK_TEST_DATA) / "plist";

// The ASSERT ends only this helper, so a loop calling it goes on to its next case after a failure.
void expectCorrupt(const tl::expected<PropertyValue, PlatformError>& result) {
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().isCocoa(PropertyList::propertyListReadCorruptError))
        << result.error().code;
}

// A binary property list of the given encoded objects, with 4-byte offsets
// and references.
class BinaryBuilder {
public:
    // Appends an object and answers its index.
    std::uint32_t add(std::string encoded) {
        m_objects.push_back(std::move(encoded));
        // The index is the position in insertion order, which is also the object's number in the
        // offset table, so references may name objects added before or after.
        return static_cast<std::uint32_t>(m_objects.size() - 1);
    }
    std::uint32_t addArray(const std::vector<std::uint32_t>& references) {
        // A one-byte marker carries the kind in its high four bits and the count in its low four,
        // followed by one 4-byte big-endian reference per element: references 1 and 2 encode as A2
        // 00000001 00000002.
        std::string encoded = header(0xA, references.size());
        for (const std::uint32_t reference : references)
            appendBigEndian(encoded, reference, 4);
        return add(encoded);
    }
    // A dictionary of exactly one pair, with its key reference before its value reference.
    std::uint32_t addDictionary(std::uint32_t key, std::uint32_t value) {
        std::string encoded = header(0xD, 1);
        appendBigEndian(encoded, key, 4);
        appendBigEndian(encoded, value, 4);
        return add(encoded);
    }
    std::uint32_t addAsciiString(std::string_view text) {
        // The string's bytes follow the marker with no terminator, so an embedded NUL is kept.
        return add(header(0x5, text.size()) + std::string(text));
    }
    std::string build(std::uint32_t top) const {
        // Objects are laid out in index order after the eight-byte signature, and the start of
        // each one is recorded for the offset table.
        std::string out = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (const auto& object : m_objects) {
            offsets.push_back(out.size());
            out += object;
        }
        const std::uint64_t table = out.size();
        for (const std::uint64_t offset : offsets)
            appendBigEndian(out, offset, 4);
        // This begins the 32-byte trailer: six unused zero bytes, the offset and reference sizes,
        // then the object count, the top object's index and the offset table's position, each in 8
        // bytes.
        out += std::string(6, '\0');
        out += '\x04'; // offset size
        out += '\x04'; // reference size
        appendBigEndian(out, m_objects.size(), 8);
        appendBigEndian(out, top, 8);
        appendBigEndian(out, table, 8);
        return out;
    }

private:
    // A marker with its count, in the extended form from 15 on.
    static std::string header(unsigned kind, std::size_t count) {
        // Counts under 15 fit in the marker; from 15 on, the low bits are set to F and a second
        // marker byte and the count in 8 big-endian bytes follow, so a 20-byte string starts 5F 13
        // 00 00 00 00 00 00 00 14.
        if (count < 15)
            return std::string(1, static_cast<char>(kind << 4 | count));
        std::string out(1, static_cast<char>(kind << 4 | 0xF));
        out += '\x13';
        appendBigEndian(out, count, 8);
        return out;
    }
    static void appendBigEndian(std::string& out, std::uint64_t value, int size) {
        // Writes the low size bytes of value, most significant first: 0x0102 with size 4 gives 00
        // 00 01 02.
        for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    }
    std::vector<std::string> m_objects;
};

// `depth` arrays, each inside the previous one.
std::string nestedXmlArrays(std::size_t depth) {
    std::string text = "<plist version=\"1.0\">";
    for (std::size_t i = 0; i < depth; ++i)
        text += "<array>";
    for (std::size_t i = 0; i < depth; ++i)
        text += "</array>";
    return text + "</plist>";
}

std::string nestedBinaryArrays(std::size_t depth) {
    BinaryBuilder builder;
    // Array i refers to array i + 1 and the last one is empty, so object 0 is the outermost; depth
    // 3 gives arrays 0 holding 1 holding 2.
    for (std::size_t i = 0; i + 1 < depth; ++i)
        builder.addArray({static_cast<std::uint32_t>(i + 1)});
    builder.addArray({});
    return builder.build(0);
}

// Counts levels by descending through each array's first element until it reaches an empty array;
// the top counts as 1, so three nested arrays give 3.
std::size_t nestingOf(const PropertyValue& value) {
    std::size_t depth = 1;
    for (const PropertyValue* current = &value; !current->array()->empty();
         current = &current->array()->front())
        ++depth;
    return depth;
}

TEST(PropertyListTest, readsEveryTypeFromXml) {
    const auto value = PropertyList::read(dataFolder / "info-xml.plist");
    ASSERT_TRUE(value.has_value()) << value.error().description;
    const PropertyDictionary& info = *value->dictionary();

    EXPECT_EQ(*stringForKey(info, "CFBundleIdentifier"), "com.example.Sample");
    EXPECT_EQ(*stringForKey(info, "CFBundleName"), "Café ☃ & Co");
    const PropertyValue& schemes =
        info.at("CFBundleURLTypes").array()->at(0).dictionary()->at("CFBundleURLSchemes");
    EXPECT_EQ(schemes, PropertyValue{PropertyArray{PropertyValue{std::string("sample")}}});
    EXPECT_EQ(info.at("LSUIElement").value, PropertyValue::Storage(true));
    EXPECT_EQ(info.at("NSSupportsAutomaticTermination").value, PropertyValue::Storage(false));

    // Negative integers survive libplist's unsigned storage; one above
    // INT64_MAX becomes the nearest real.
    const PropertyArray expectedIntegers{
        {std::int64_t{0}},
        {std::int64_t{-5}},
        {std::numeric_limits<std::int64_t>::max()},
        {std::numeric_limits<std::int64_t>::min()},
        {18446744073709551615.0},
    };
    EXPECT_EQ(*info.at("Integers").array(), expectedIntegers);
    EXPECT_EQ(info.at("Real").value, PropertyValue::Storage(1.5));

    // 1900 lies outside what libplist's 32-bit date accessor can answer.
    const PropertyArray expectedDates{
        {PropertyValue::Date{10}},
        {PropertyValue::Date{-3187296000}},
    };
    EXPECT_EQ(*info.at("Dates").array(), expectedDates);
    EXPECT_EQ(info.at("Data").value,
              PropertyValue::Storage(PropertyValue::Data{{0x00, 0x01, 0x02, 0xFF}}));
    EXPECT_EQ(info.at("Empty").value, PropertyValue::Storage(PropertyDictionary{}));
    EXPECT_EQ(info.at("LSItemContentTypes").array()->size(), 16u);
    // The eleven keys checked above are all the dictionary holds.
    EXPECT_EQ(info.size(), 11u);
}

TEST(PropertyListTest, binaryAndXmlFormsReadToTheSameValue) {
    const auto xml = PropertyList::read(dataFolder / "info-xml.plist");
    const auto binary = PropertyList::read(dataFolder / "info-binary.plist");
    ASSERT_TRUE(xml.has_value());
    ASSERT_TRUE(binary.has_value()) << binary.error().description;
    // The binary fixture must read to a value equal, key by key, to the XML fixture.
    EXPECT_EQ(*binary, *xml);
}

TEST(PropertyListTest, byteOrderMarkBeforeXmlIsSkipped) {
    // readDictionary must succeed, so the UTF-8 byte order mark is skipped instead of making the
    // XML unreadable.
    const auto info = PropertyList::readDictionary(dataFolder / "byte-order-mark.plist");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*stringForKey(*info, "CFBundleIdentifier"), "com.example.Marked");
}

TEST(PropertyListTest, brokenFilesAreCorrupt) {
    for (const char* name :
         {"truncated-xml.plist", "truncated-binary.plist", "key-without-value.plist",
          "not-a-plist.txt", "binary-self-reference.plist", "binary-shared-subtree-bomb.plist"}) {
        SCOPED_TRACE(name);
        // Each named fixture must give the corrupt-data code rather than any other error.
        expectCorrupt(PropertyList::read(dataFolder / name));
    }
}

TEST(PropertyListTest, everyProperPrefixOfAValidListIsCorrupt) {
    const std::string xml = test::readFile(dataFolder / "info-xml.plist");
    // Prefixes stop short of the end of </plist>, because a prefix that keeps the whole closing
    // tag and drops only trailing whitespace is still complete; length 0, the empty input, is
    // included.
    const std::size_t xmlEnd = xml.rfind("</plist>") + std::string_view("</plist>").size();
    for (std::size_t length = 0; length < xmlEnd; ++length) {
        SCOPED_TRACE(length);
        expectCorrupt(PropertyList::parse(std::string_view(xml).substr(0, length)));
    }
    const std::string binary = test::readFile(dataFolder / "info-binary.plist");
    // Every binary prefix is cut, down to the empty string, because a binary list ends with its
    // trailer.
    for (std::size_t length = 0; length < binary.size(); ++length) {
        SCOPED_TRACE(length);
        expectCorrupt(PropertyList::parse(std::string_view(binary).substr(0, length)));
    }
}

TEST(PropertyListTest, garbageIsCorrupt) {
    // Each case is unfinished, holds a second top-level value, or carries a binary signature
    // without a usable trailer, one of them after a byte order mark; blank input and 64 zero bytes
    // hold no list at all.
    const std::string cases[] = {
        "",
        "   \n",
        "<plist>",
        "<plist version=\"1.0\"><string>x</string>",
        "<plist><dict/><string>second value</string></plist>",
        "<plist><string>unclosed</plist>",
        "<plist><!-- comment never ends </plist>",
        "bplist00",
        "bplist00" + std::string(32, '\0'),
        "\xEF\xBB\xBF"
        "bplist00" +
            std::string(40, '\0'),
        std::string(64, '\0'),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        expectCorrupt(PropertyList::parse(bytes));
    }
}

TEST(PropertyListTest, bareValueWithoutPlistElementParses) {
    // Without a plist element, the first value is taken as the top level.
    const auto value = PropertyList::parse("<dict><key>a</key><string>b</string></dict>");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*stringForKey(*value->dictionary(), "a"), "b");
}

TEST(PropertyListTest, nestingIsLimitedTo512Levels) {
    struct Case {
        std::size_t depth;
        bool parses;
    };
    // 512 levels is the most accepted: one more, or far more, is refused in both formats.
    for (const Case& c : {Case{512, true}, Case{513, false}, Case{200000, false}}) {
        SCOPED_TRACE(c.depth);
        for (const std::string& bytes : {nestedXmlArrays(c.depth), nestedBinaryArrays(c.depth)}) {
            const auto value = PropertyList::parse(bytes);
            if (c.parses) {
                ASSERT_TRUE(value.has_value());
                // The accepted value must keep all its levels, not a shortened tree.
                EXPECT_EQ(nestingOf(*value), c.depth);
            } else {
                expectCorrupt(value);
            }
        }
    }
}

TEST(PropertyListTest, sharedBinaryObjectsAreCopiedIntoEachPlace) {
    BinaryBuilder builder;
    const auto name = builder.addAsciiString("name");
    const auto inner = builder.addArray({name, name});
    // The depth of a shared subtree counts wherever it is reached: here the
    // second reference sits one level deeper than the first.
    const auto middle = builder.addArray({inner});
    const auto top = builder.addArray({inner, middle});
    // The string is referenced four times and inner twice, yet each place gets its own equal copy.
    const auto value = PropertyList::parse(builder.build(top));
    ASSERT_TRUE(value.has_value());
    const PropertyValue names{PropertyArray{{std::string("name")}, {std::string("name")}}};
    EXPECT_EQ(*value, (PropertyValue{PropertyArray{names, {PropertyArray{names}}}}));
}

TEST(PropertyListTest, longStringReferredToFromEverywhereIsCorrupt) {
    // 1 MiB, copied into each of 100 places: 100 MiB from a 1 MiB file.
    BinaryBuilder builder;
    const auto text = builder.addAsciiString(std::string(1 << 20, 'x'));
    const auto top = builder.addArray(std::vector<std::uint32_t>(100, text));
    // The size of the expanded value, not of the file, makes this input corrupt.
    expectCorrupt(PropertyList::parse(builder.build(top)));
}

TEST(PropertyListTest, dictionaryKeyWithNulIsCorrupt) {
    // libplist 2.2 aborts on such a key; XML cannot hold a NUL at all.
    BinaryBuilder builder;
    // Three bytes, a, NUL and b: the explicit length keeps the NUL.
    const auto key = builder.addAsciiString(std::string_view("a\0b", 3));
    const auto value = builder.addAsciiString("value");
    expectCorrupt(PropertyList::parse(builder.build(builder.addDictionary(key, value))));
    // The length 60 covers the whole literal, so the NUL inside the key reaches the parser instead
    // of ending the input.
    expectCorrupt(PropertyList::parse(
        std::string_view("<plist><dict><key>a\0b</key><string>x</string></dict></plist>", 60)));
}

TEST(PropertyListTest, sharedSubtreeReachedTooDeepIsCorrupt) {
    // A chain of 500 arrays is fine from the top, but not under 20 more.
    BinaryBuilder builder;
    std::uint32_t chain = builder.addArray({});
    for (int i = 1; i < 500; ++i)
        chain = builder.addArray({chain});
    std::uint32_t deep = chain;
    for (int i = 0; i < 20; ++i)
        deep = builder.addArray({deep});
    // Through chain, the deepest level is 1 + 500 = 501, within the 512 limit; through deep it is
    // 1 + 20 + 500 = 521, over it.
    const auto top = builder.addArray({chain, deep});
    expectCorrupt(PropertyList::parse(builder.build(top)));
}

TEST(PropertyListTest, keyedArchiveUidReadsAsInteger) {
    BinaryBuilder builder;
    const auto uid = builder.add("\x81\x01\x02"); // UID of two bytes
    // The two UID bytes read big-endian, so 01 02 becomes the integer 258.
    const auto value = PropertyList::parse(builder.build(builder.addArray({uid})));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, (PropertyValue{PropertyArray{{std::int64_t{0x0102}}}}));
}

TEST(PropertyListTest, readDictionaryRefusesAnotherTopLevelType) {
    const fs::path path = dataFolder / "array-top-level.plist";
    const auto value = PropertyList::read(path);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->array()->size(), 2u);

    // The same file that read answers as an array is rejected by readDictionary with the
    // corrupt-data code, not with a file error.
    const auto dictionary = PropertyList::readDictionary(path);
    ASSERT_FALSE(dictionary.has_value());
    EXPECT_TRUE(dictionary.error().isCocoa(PropertyList::propertyListReadCorruptError));
}

TEST(PropertyListTest, fileErrorsComeFromTheFileNotTheParser) {
    test::TemporaryFolder folder;
    // A missing file gives the no-such-file read code and a folder gives the unknown read code,
    // both before any parsing.
    const auto missing = PropertyList::read(folder.path() / "Missing.plist");
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().isCocoa(PlatformError::fileReadNoSuchFile));

    const auto folderRead = PropertyList::readDictionary(folder.path());
    ASSERT_FALSE(folderRead.has_value());
    EXPECT_TRUE(folderRead.error().isCocoa(PlatformError::fileReadUnknown));

    // A FIFO named like a property list must not block the reader.
    const fs::path fifo = folder.path() / "Info.plist";
    // A FIFO has no writer here, so reading it as data would wait for one; the reader must answer
    // an error without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << errno;
    const auto fifoRead = PropertyList::read(fifo);
    ASSERT_FALSE(fifoRead.has_value());
    EXPECT_TRUE(fifoRead.error().isCocoa(PlatformError::fileReadUnknown));
}

// A sparse file of `size` bytes of zeros at `path`.
void makeSparseFile(const fs::path& path, off_t size) {
    // ftruncate extends the empty file to size with zero bytes without any data being written.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << errno;
    ASSERT_EQ(::ftruncate(descriptor, size), 0) << errno;
    ::close(descriptor);
}

TEST(PropertyListTest, aFileOverTheLimitIsRefusedUnreadAndOneAtTheLimitIsParsed) {
    test::TemporaryFolder folder;
    // One byte over the limit is enough to get the too-large code, whatever the contents.
    const auto limit = static_cast<off_t>(PropertyList::maximumFileSize);
    struct Case {
        off_t size;
        int expectedCode;
    };
    // Zeros are no property list: a file within the limit reaches the parser.
    for (const Case& c : {Case{limit, PropertyList::propertyListReadCorruptError},
                          Case{limit + 1, PlatformError::fileReadTooLarge},
                          Case{off_t{600} << 20, PlatformError::fileReadTooLarge}}) {
        SCOPED_TRACE(c.size);
        // Putting the size in the name gives each case its own file.
        const fs::path path = folder.path() / ("Info-" + std::to_string(c.size) + ".plist");
        makeSparseFile(path, c.size);
        const auto value = PropertyList::read(path);
        ASSERT_FALSE(value.has_value());
        EXPECT_TRUE(value.error().isCocoa(c.expectedCode)) << value.error().description;
    }
}

} // namespace
} // namespace dustwick
