// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dustwick::test {

// One pixel: red, green, blue and alpha, not premultiplied.
struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A picture in memory, row by row from the top, each row from the left;
// starts fully transparent.
struct RgbaImage {
    RgbaImage(int imageWidth, int imageHeight)
        : width(imageWidth), height(imageHeight),
          pixels(static_cast<std::size_t>(imageWidth * imageHeight)) {}

    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

    // The image as a PNG file: 8-bit RGBA, not interlaced. The image data is
    // stored without compression, which every PNG reader reads, so that the
    // fixtures need no compression library.
    std::string png() const;

    int width;
    int height;
    std::vector<Rgba> pixels;
};

} // namespace dustwick::test
