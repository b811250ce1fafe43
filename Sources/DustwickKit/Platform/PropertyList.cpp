// SPDX-License-Identifier: MIT
#include "Platform/PropertyList.h"

#include "Platform/FileDescriptor.h"

#include <plist/plist.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dustwick::PropertyList {
namespace {

// How deep values may nest; the top-level value is level 1. libplist 2.2
// parses binary lists and frees every tree recursively, so a file of a few
// hundred thousand nested arrays would overflow the stack (its and ours).
// Real property lists nest a handful of levels.
constexpr std::size_t maximumDepth = 512;

// libplist takes the length of its input as a 32-bit count.
constexpr std::size_t maximumLength = std::numeric_limits<std::uint32_t>::max();

constexpr std::string_view binaryMagic = "bplist00";
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

PlatformError corruptError() {
    return PlatformError{PlatformError::Domain::cocoa, propertyListReadCorruptError,
                         "The data couldn’t be read because it isn’t in the correct format.",
                         nullptr};
}

// ---------------------------------------------------------------------------
// Checks made before libplist sees the bytes.

// Whether the XML markup is complete, each dictionary key has a value, and
// nothing nests deeper than the limit. libplist 2.2 accepts a document whose
// closing "</plist>" is missing (the usual shape of a truncated file), drops
// a key left without a value, and frees deep trees recursively. Element names
// and contents are left to libplist: this only follows the tags, skipping
// comments, CDATA sections, processing instructions and the document type
// declaration.
bool xmlMarkupIsComplete(std::string_view text) {
    constexpr auto npos = std::string_view::npos;
    struct OpenElement {
        bool isDictionary = false;
        bool awaitingValue = false; // a dictionary whose last child was a key
    };
    std::vector<OpenElement> open;
    bool rootClosed = false;
    std::size_t position = 0;
    const auto skipPast = [&](std::string_view terminator) {
        const auto end = text.find(terminator, position);
        if (end == npos)
            return false;
        position = end + terminator.size();
        return true;
    };
    while ((position = text.find('<', position)) != npos) {
        const auto rest = text.substr(position);
        if (rest.starts_with("<!--")) {
            position += 4;
            if (!skipPast("-->"))
                return false;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            position += 9;
            if (!skipPast("]]>"))
                return false;
            continue;
        }
        if (rest.starts_with("<?")) {
            position += 2;
            if (!skipPast("?>"))
                return false;
            continue;
        }
        if (rest.starts_with("<!")) {
            // A declaration ends at the first '>' outside its internal subset.
            bool inSubset = false;
            std::size_t end = position + 2;
            for (; end < text.size(); ++end) {
                if (text[end] == '[')
                    inSubset = true;
                else if (text[end] == ']')
                    inSubset = false;
                else if (text[end] == '>' && !inSubset)
                    break;
            }
            if (end == text.size())
                return false;
            position = end + 1;
            continue;
        }

        // An element tag; a quoted attribute value may hold '>'.
        char quote = 0;
        std::size_t end = position + 1;
        for (; end < text.size(); ++end) {
            if (quote != 0) {
                if (text[end] == quote)
                    quote = 0;
            } else if (text[end] == '"' || text[end] == '\'') {
                quote = text[end];
            } else if (text[end] == '>') {
                break;
            }
        }
        if (end == text.size())
            return false;
        const bool closing = rest[1] == '/';
        const bool empty = !closing && text[end - 1] == '/';
        const std::size_t nameStart = position + (closing ? 2 : 1);
        const auto name = text.substr(
            nameStart, std::min(text.find_first_of(" \t\r\n/>", nameStart), end) - nameStart);
        position = end + 1;

        if (closing) {
            if (open.empty() || open.back().awaitingValue)
                return false;
            open.pop_back();
            rootClosed = rootClosed || open.empty();
            continue;
        }
        if (!open.empty() && open.back().isDictionary) {
            OpenElement& dictionary = open.back();
            dictionary.awaitingValue = !dictionary.awaitingValue && name == "key";
        }
        if (empty) {
            rootClosed = rootClosed || open.empty();
            continue;
        }
        // One level more than values may take: the <plist> element.
        if (open.size() == maximumDepth + 1)
            return false;
        open.push_back({name == "dict", false});
    }
    return open.empty() && rootClosed;
}

std::uint64_t bigEndian(const unsigned char* bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Walks the object graph of a binary property list before libplist parses
// it. libplist 2.2 copes with bad offsets and lengths, but it follows object
// references recursively and copies shared objects once per reference: deep
// nesting overflows its stack, a few dozen objects that each refer twice to
// the next one expand to 2^n values, and a long string referred to from
// everywhere to gigabytes. All are refused here, together with everything
// that makes the file structurally broken (a cut-off trailer, an offset or
// reference out of range, an object running into the offset table, a cycle),
// so that a truncated file never parses.
class BinaryStructure {
public:
    explicit BinaryStructure(std::string_view bytes)
        : m_bytes(reinterpret_cast<const unsigned char*>(bytes.data())), m_size(bytes.size()),
          m_byteLimit(std::clamp<std::uint64_t>(64 * m_size, 16 << 20,
                                                std::numeric_limits<std::uint32_t>::max())) {}

    bool isSound() {
        if (!readTrailer())
            return false;
        m_memos.resize(m_objectCount);
        if (!enter(m_topObject))
            return false;
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.nextReference < frame.referenceCount) {
                const std::uint64_t object = bigEndian(m_bytes + frame.referencesStart +
                                                           frame.nextReference * m_referenceSize,
                                                       m_referenceSize);
                ++frame.nextReference;
                if (object >= m_objectCount)
                    return false;
                const Memo& memo = m_memos[object];
                if (memo.state == State::open)
                    return false; // a container inside itself
                if (memo.state == State::done) {
                    if (m_stack.size() + memo.height > maximumDepth ||
                        !addExpansion(memo.values, memo.bytes))
                        return false;
                    frame.height = std::max(frame.height, memo.height);
                    continue;
                }
                if (m_stack.size() >= maximumDepth || !enter(object))
                    return false;
                continue;
            }
            Memo& memo = m_memos[frame.object];
            memo.state = State::done;
            memo.height = frame.height + 1;
            memo.values = static_cast<std::uint32_t>(frame.values);
            memo.bytes = static_cast<std::uint32_t>(frame.bytes);
            m_stack.pop_back();
            if (!m_stack.empty()) {
                if (!addExpansion(memo.values, memo.bytes))
                    return false;
                m_stack.back().height = std::max(m_stack.back().height, memo.height);
            }
        }
        return true;
    }

private:
    static constexpr std::size_t headerSize = 8;
    static constexpr std::size_t trailerSize = 32;

    enum class State : std::uint8_t { unseen, open, done };
    // What an object expands to once every reference is copied; both counts
    // stay within their limits, which fit 32 bits. One per object: kept small.
    struct Memo {
        std::uint32_t values = 0; // values in the expanded tree
        std::uint32_t bytes = 0;  // bytes of its strings and data
        std::uint16_t height = 0; // levels of that tree
        State state = State::unseen;
    };
    struct Frame {
        std::uint64_t object = 0;
        std::uint64_t referencesStart = 0;
        std::uint64_t referenceCount = 0;
        std::uint64_t nextReference = 0;
        std::uint64_t values = 1;
        std::uint64_t bytes = 0;
        std::uint16_t height = 0;
    };

    bool readTrailer() {
        if (m_size < headerSize + 2 + trailerSize)
            return false; // at least one object and one offset
        const unsigned char* trailer = m_bytes + m_size - trailerSize;
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        m_objectCount = bigEndian(trailer + 8, 8);
        m_topObject = bigEndian(trailer + 16, 8);
        m_offsetTableStart = bigEndian(trailer + 24, 8);
        const std::uint64_t trailerStart = m_size - trailerSize;
        return m_offsetSize >= 1 && m_offsetSize <= 8 && m_referenceSize >= 1 &&
               m_referenceSize <= 8 && m_objectCount >= 1 && m_topObject < m_objectCount &&
               m_offsetTableStart > headerSize && m_offsetTableStart <= trailerStart &&
               m_objectCount <= (trailerStart - m_offsetTableStart) / m_offsetSize;
    }

    // The expanded tree may hold at most one value per byte of the file, and
    // 64 times the file's size in strings and data (at least 16 MiB, at most
    // 4 GiB). A writer that stores shared strings and numbers once (as the
    // platform's does) but containers once per place stays below the first
    // bound, since every reference takes at least one byte, and far below the
    // second.
    bool addExpansion(std::uint64_t values, std::uint64_t bytes) {
        Frame& frame = m_stack.back();
        frame.values += values;
        frame.bytes += bytes;
        return frame.values <= m_size && frame.bytes <= m_byteLimit;
    }

    // Where an object lies: its kind (the marker's high nibble) and, for the
    // kinds with a count, the count and where the counted items start.
    struct Extent {
        unsigned kind = 0;
        std::uint64_t count = 0;
        std::uint64_t contentStart = 0;
    };

    // The extent of `object`, when it lies wholly between the header and the
    // offset table.
    std::optional<Extent> extentOf(std::uint64_t object) const {
        const std::uint64_t offset =
            bigEndian(m_bytes + m_offsetTableStart + object * m_offsetSize, m_offsetSize);
        if (offset < headerSize || offset >= m_offsetTableStart)
            return std::nullopt;
        const std::uint64_t end = m_offsetTableStart;
        std::uint64_t position = offset;
        const auto fits = [&](std::uint64_t length) { return length <= end - position; };
        const unsigned marker = m_bytes[position++];
        const unsigned info = marker & 0x0F;
        Extent extent;
        extent.kind = marker >> 4;
        switch (extent.kind) {
        case 0x0: // null, false, true, fill
            if (info != 0x0 && info != 0x8 && info != 0x9 && info != 0xF)
                return std::nullopt;
            return extent;
        case 0x1: // integer of 2^info bytes
            if (info > 4 || !fits(std::uint64_t{1} << info))
                return std::nullopt;
            return extent;
        case 0x2: // real of 4 or 8 bytes
            if ((info != 2 && info != 3) || !fits(std::uint64_t{1} << info))
                return std::nullopt;
            return extent;
        case 0x3: // date
            if (info != 3 || !fits(8))
                return std::nullopt;
            return extent;
        case 0x8: // UID of info + 1 bytes
            if (!fits(info + 1))
                return std::nullopt;
            return extent;
        case 0x4: // data
        case 0x5: // ASCII string
        case 0x6: // UTF-16 string
        case 0xA: // array
        case 0xC: // set
        case 0xD: // dictionary: the keys' references, then the values'
            break;
        default:
            return std::nullopt;
        }
        extent.count = info;
        if (info == 0xF) {
            // The count follows as an integer object of 1, 2, 4 or 8 bytes.
            if (!fits(1))
                return std::nullopt;
            const unsigned countMarker = m_bytes[position++];
            const std::size_t countSize = std::size_t{1} << (countMarker & 0x0F);
            if ((countMarker >> 4) != 0x1 || countSize > 8 || !fits(countSize))
                return std::nullopt;
            extent.count = bigEndian(m_bytes + position, countSize);
            position += countSize;
        }
        std::uint64_t unit = 1;
        if (extent.kind == 0x6)
            unit = 2;
        else if (extent.kind == 0xA || extent.kind == 0xC)
            unit = m_referenceSize;
        else if (extent.kind == 0xD)
            unit = 2 * m_referenceSize;
        if (extent.count > (end - position) / unit)
            return std::nullopt;
        extent.contentStart = position;
        return extent;
    }

    // Whether the object is a string without a NUL character. libplist 2.2
    // (built with assertions, as Debian ships it) aborts when a dictionary
    // key holds one.
    bool isKeyString(std::uint64_t object) const {
        if (object >= m_objectCount)
            return false;
        const auto extent = extentOf(object);
        if (!extent || (extent->kind != 0x5 && extent->kind != 0x6))
            return false;
        const std::uint64_t unit = extent->kind == 0x6 ? 2 : 1;
        for (std::uint64_t i = 0; i < extent->count; ++i) {
            if (bigEndian(m_bytes + extent->contentStart + i * unit, unit) == 0)
                return false;
        }
        return true;
    }

    // Checks the object's extent and pushes it; containers then have their
    // references walked.
    bool enter(std::uint64_t object) {
        const auto extent = extentOf(object);
        if (!extent)
            return false;
        Frame frame;
        frame.object = object;
        if (extent->kind == 0x4 || extent->kind == 0x5)
            frame.bytes = extent->count;
        else if (extent->kind == 0x6)
            frame.bytes = 2 * extent->count;
        if (extent->kind == 0xA || extent->kind == 0xC || extent->kind == 0xD) {
            frame.referencesStart = extent->contentStart;
            frame.referenceCount = extent->kind == 0xD ? 2 * extent->count : extent->count;
        }
        if (extent->kind == 0xD) {
            for (std::uint64_t i = 0; i < extent->count; ++i) {
                const std::uint64_t key = bigEndian(
                    m_bytes + extent->contentStart + i * m_referenceSize, m_referenceSize);
                if (!isKeyString(key))
                    return false;
            }
        }
        m_memos[object].state = State::open;
        m_stack.push_back(frame);
        return true;
    }

    const unsigned char* m_bytes;
    std::uint64_t m_size;
    std::uint64_t m_byteLimit;
    std::size_t m_offsetSize = 0;
    std::size_t m_referenceSize = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_topObject = 0;
    std::uint64_t m_offsetTableStart = 0;
    std::vector<Memo> m_memos;
    std::vector<Frame> m_stack;
};

// ---------------------------------------------------------------------------
// Conversion of libplist's tree.

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistFree>;

struct CFree {
    void operator()(void* memory) const { std::free(memory); }
};

// The marker byte and the bytes after it of `node` as the binary writer
// stores it, the only way libplist 2.2 gives out some values exactly.
std::optional<std::vector<unsigned char>> binaryEncoding(plist_t node) {
    char* buffer = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node, &buffer, &length);
    if (buffer == nullptr)
        return std::nullopt;
    const std::unique_ptr<char, CFree> owner(buffer);
    // The single object follows the 8-byte header.
    if (length <= binaryMagic.size())
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    return std::vector<unsigned char>(bytes + binaryMagic.size(), bytes + length);
}

bool convertInteger(plist_t node, PropertyValue& out) {
    std::uint64_t bits = 0;
    plist_get_uint_val(node, &bits);
    if (bits <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out.value = static_cast<std::int64_t>(bits);
        return true;
    }
    // libplist 2.2 keeps a negative integer and one above INT64_MAX in the
    // same 64 bits; only its binary writer tells them apart, writing the
    // latter as a 16-byte integer (marker 0x14). Such a value cannot be an
    // Int64: it becomes the nearest real, which keeps its magnitude.
    const auto encoding = binaryEncoding(node);
    if (!encoding)
        return false;
    if ((*encoding)[0] == 0x14)
        out.value = static_cast<double>(bits);
    else
        out.value = static_cast<std::int64_t>(bits); // two's complement
    return true;
}

bool convertDate(plist_t node, PropertyValue& out) {
    // libplist 2.2's date accessor answers whole seconds in 32 bits and an
    // unsigned fraction, losing dates before 1933 or after 2069 and the sign
    // of a fraction; the binary writer stores the exact big-endian double.
    const auto encoding = binaryEncoding(node);
    if (!encoding || encoding->size() < 9 || (*encoding)[0] != 0x33)
        return false;
    const std::uint64_t bits = bigEndian(encoding->data() + 1, 8);
    out.value = PropertyValue::Date{std::bit_cast<double>(bits)};
    return true;
}

bool convert(plist_t node, std::size_t level, PropertyValue& out);

bool convertArray(plist_t node, std::size_t level, PropertyValue& out) {
    const std::uint32_t count = plist_array_get_size(node);
    PropertyArray array;
    array.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const plist_t item = plist_array_get_item(node, i);
        if (item == nullptr || !convert(item, level + 1, array.emplace_back()))
            return false;
    }
    out.value = std::move(array);
    return true;
}

bool convertDictionary(plist_t node, std::size_t level, PropertyValue& out) {
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(node, &rawIterator);
    if (rawIterator == nullptr)
        return false;
    const std::unique_ptr<void, CFree> iterator(rawIterator);
    PropertyDictionary dictionary;
    for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, rawIterator, &rawKey, &value);
        const std::unique_ptr<char, CFree> key(rawKey);
        if (key == nullptr && value == nullptr)
            break;
        // A key as the last child, with no value after it, is a broken list.
        if (key == nullptr || value == nullptr)
            return false;
        PropertyValue converted;
        if (!convert(value, level + 1, converted))
            return false;
        // The last of repeated keys wins, as in the platform's reader.
        dictionary.insert_or_assign(std::string(key.get()), std::move(converted));
    }
    out.value = std::move(dictionary);
    return true;
}

bool convert(plist_t node, std::size_t level, PropertyValue& out) {
    if (level > maximumDepth)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out.value = value != 0;
        return true;
    }
    case PLIST_UINT:
        return convertInteger(node, out);
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        out.value = value;
        return true;
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        out.value = text != nullptr ? std::string(text, length) : std::string();
        return true;
    }
    case PLIST_KEY: {
        char* rawKey = nullptr;
        plist_get_key_val(node, &rawKey);
        const std::unique_ptr<char, CFree> key(rawKey);
        out.value = key != nullptr ? std::string(key.get()) : std::string();
        return true;
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        PropertyValue::Data data;
        if (bytes != nullptr)
            data.bytes.assign(bytes, bytes + length);
        out.value = std::move(data);
        return true;
    }
    case PLIST_DATE:
        return convertDate(node, out);
    case PLIST_UID: {
        // A keyed archive's object reference; the platform writes 32 bits.
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        out.value = static_cast<std::int64_t>(value);
        return true;
    }
    case PLIST_ARRAY:
        return convertArray(node, level, out);
    case PLIST_DICT:
        return convertDictionary(node, level, out);
    case PLIST_NONE:
        break;
    }
    return false;
}

tl::expected<std::string, PlatformError> readFile(const std::filesystem::path& path) {
    // Non-blocking so that a FIFO in a bundle cannot hang the open; regular
    // files ignore the flag.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isValid())
        return tl::unexpected(PlatformError::reading(path, errno));
    const int descriptor = file.get();
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return tl::unexpected(PlatformError::reading(path, errno));
    if (S_ISDIR(status.st_mode))
        return tl::unexpected(PlatformError::reading(path, EISDIR));
    if (!S_ISREG(status.st_mode))
        return tl::unexpected(PlatformError::reading(path, EINVAL));
    if (static_cast<std::uint64_t>(status.st_size) > maximumFileSize)
        return tl::unexpected(PlatformError::reading(path, EFBIG));

    // The size is a hint only: the file may grow while it is read, so the
    // bound holds for what is read, not for what fstat said.
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maximumFileSize)
                return tl::unexpected(PlatformError::reading(path, EFBIG));
            bytes.resize(std::min(bytes.size() * 2, maximumFileSize + 1));
        }
        const ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return tl::unexpected(PlatformError::reading(path, errno));
        }
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

tl::expected<PropertyValue, PlatformError> parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > maximumLength)
        return tl::unexpected(corruptError());
    if (bytes.starts_with(binaryMagic)) {
        if (!BinaryStructure(bytes).isSound())
            return tl::unexpected(corruptError());
    } else {
        // libplist 2.2 does not skip a byte order mark; the platform does.
        if (bytes.starts_with(utf8ByteOrderMark))
            bytes.remove_prefix(utf8ByteOrderMark.size());
        // Binary lists have no byte order mark; libplist would take one
        // after it as binary, unchecked. XML has no NUL character, and
        // libplist 2.2 would cut a key at one.
        if (bytes.starts_with(binaryMagic) || bytes.find('\0') != std::string_view::npos ||
            !xmlMarkupIsComplete(bytes))
            return tl::unexpected(corruptError());
    }

    plist_t rawRoot = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &rawRoot);
    const PlistPointer root(rawRoot);
    if (root == nullptr)
        return tl::unexpected(corruptError());
    PropertyValue value;
    if (!convert(root.get(), 1, value))
        return tl::unexpected(corruptError());
    return value;
}

tl::expected<PropertyValue, PlatformError> read(const std::filesystem::path& path) {
    return readFile(path).and_then([](const std::string& bytes) { return parse(bytes); });
}

tl::expected<PropertyDictionary, PlatformError> readDictionary(const std::filesystem::path& path) {
    auto value = read(path);
    if (!value)
        return tl::unexpected(std::move(value).error());
    if (auto* dictionary = std::get_if<PropertyDictionary>(&value->value))
        return std::move(*dictionary);
    return tl::unexpected(corruptError());
}

} // namespace dustwick::PropertyList
