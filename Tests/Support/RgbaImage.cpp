// SPDX-License-Identifier: MIT
#include "Support/RgbaImage.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace dustwick::test {

namespace {

void appendBigEndian(std::string& bytes, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0})
        bytes += static_cast<char>((value >> shift) & 0xff);
}

std::uint32_t crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < entries.size(); ++n) {
            std::uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::uint32_t adler32(std::string_view bytes) {
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char byte : bytes) {
        a = (a + static_cast<std::uint8_t>(byte)) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}

// A chunk: its data's length, its type, the data, and the CRC of type and
// data.
void appendChunk(std::string& png, std::string_view type, std::string_view data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + std::string(data);
    png += typed;
    appendBigEndian(png, crc32(typed));
}

// A zlib stream of `raw` in stored deflate blocks (at most 65,535 bytes
// each, lengths little-endian), ending with the Adler-32 of `raw`.
std::string storedZlib(std::string_view raw) {
    std::string stream{"\x78\x01", 2};
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - offset, 0xffff);
        const bool isLast = offset + length == raw.size();
        stream += static_cast<char>(isLast ? 1 : 0);
        stream += static_cast<char>(length & 0xff);
        stream += static_cast<char>(length >> 8);
        stream += static_cast<char>(~length & 0xff);
        stream += static_cast<char>((~length >> 8) & 0xff);
        stream.append(raw.substr(offset, length));
        offset += length;
    } while (offset < raw.size());
    appendBigEndian(stream, adler32(raw));
    return stream;
}

} // namespace

std::string RgbaImage::png() const {
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits per sample, colour type 6 (RGBA), deflate, adaptive filters,
    // no interlace.
    header += std::string{"\x08\x06\x00\x00\x00", 5};

    // Each row starts with its filter type, 0: the bytes as they are.
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 4 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x) {
            const Rgba& pixel = at(x, y);
            for (const std::uint8_t sample : {pixel.red, pixel.green, pixel.blue, pixel.alpha})
                raw += static_cast<char>(sample);
        }
    }

    std::string png{"\x89PNG\r\n\x1a\n", 8};
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(raw));
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace dustwick::test
