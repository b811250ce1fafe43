// SPDX-License-Identifier: MIT
#include "Support/AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

namespace dustwick::test::AppIcon {

namespace {

// The capitals on a grid of 5 × 7 cells, one text per row ('#' is ink).
using Glyph = std::array<std::string_view, 7>;

// Folds ASCII lower case to capitals and indexes the table by distance from 'A', so 'q' and 'Q'
// both give entry 16; any other character, digits and non-ASCII bytes included, gets the dot.
const Glyph& glyphOf(char letter) {
    // Each glyph is seven rows from top to bottom, five characters each; the entries must stay in
    // alphabetical order because the lookup below indexes by position, not by search.
    static const std::array<Glyph, 26> capitals{{
        {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, // A
        {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}, // B
        {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}, // C
        {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}, // D
        {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}, // E
        {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}, // F
        {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}, // G
        {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, // H
        {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}, // I
        {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}, // J
        {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}, // K
        {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}, // L
        {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}, // M
        {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}, // N
        {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // O
        {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}, // P
        {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}, // Q
        {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}, // R
        {".####", "#....", "#....", ".###.", "....#", "....#", "####."}, // S
        {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}, // T
        {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // U
        {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}, // V
        {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}, // W
        {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}, // X
        {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}, // Y
        {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}, // Z
    }};
    static const Glyph dot{".....", ".....", ".###.", ".###.", ".###.", ".....", "....."};
    const char capital =
        letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (capital < 'A' || capital > 'Z')
        return dot;
    return capitals[static_cast<std::size_t>(capital - 'A')];
}

struct Colour {
    double red;
    double green;
    double blue;
};

// HSL to RGB, each component from 0 to 1.
Colour fromHsl(double hue, double saturation, double lightness) {
    // HSL conversion: with lightness 0.64 and saturation 0.62 the chroma is (1 − |1.28 − 1|) ×
    // 0.62 ≈ 0.446.
    const double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
    // Hue 200 gives sector ≈ 3.33: its integer part picks the row below and its fraction sets the
    // second-largest component.
    const double sector = std::fmod(hue, 360.0) / 60.0;
    // For sector 3.33 the fmod gives 1.33, so second = chroma × (1 − 0.33) ≈ 0.67 × chroma.
    const double second = chroma * (1 - std::abs(std::fmod(sector, 2.0) - 1));
    const std::array<Colour, 6> sectors{{{chroma, second, 0},
                                         {second, chroma, 0},
                                         {0, chroma, second},
                                         {0, second, chroma},
                                         {second, 0, chroma},
                                         {chroma, 0, second}}};
    // Sector 3.33 selects row 3, {0, second, chroma}: blue strongest, green next; the modulo keeps
    // the index within the six rows.
    const Colour& base = sectors[static_cast<std::size_t>(sector) % sectors.size()];
    // Raises all three components by the same amount, so that the midpoint of the largest and the
    // smallest equals the requested lightness.
    const double lift = lightness - chroma / 2;
    return {base.red + lift, base.green + lift, base.blue + lift};
}

// Whether the point lies in the rounded square `inset` from the edges of a
// `side`-wide image, with corners of radius `radius`.
bool inRoundedSquare(double x, double y, double side, double inset, double radius) {
    // Between low and high on an axis the distance to the corner is zero, so points along the
    // straight edges pass; only past both bands does the circle test apply. For side 128: inset
    // 7.68, radius 25.6, low 33.28, high 94.72; the point (10, 10) has dx = dy = 23.28 and 1083.8
    // > 655.4, so it lies in a cut-off corner.
    const double low = inset + radius;
    const double high = side - inset - radius;
    const double dx = std::max({low - x, 0.0, x - high});
    const double dy = std::max({low - y, 0.0, y - high});
    if (x < inset || y < inset || x > side - inset || y > side - inset)
        return false;
    return dx * dx + dy * dy <= radius * radius;
}

// Clamps to 0..1 before scaling so that sums out of range cannot wrap; 0.5 scales to 127.5, which
// rounds away from zero to 128.
std::uint8_t sample(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

// Most significant byte first, as the icns lengths need: 264 (0x108) appends the bytes 00 00 01
// 08.
void appendBigEndian(std::string& bytes, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0})
        bytes += static_cast<char>((value >> shift) & 0xff);
}

} // namespace

RgbaImage art(int side, char letter, double hue) {
    const Glyph& glyph = glyphOf(letter);
    const double extent = side;
    // At 16 pixels the inset is 0.96 and the corner radius 3.2; everything scales with the side,
    // so all four sizes have the same shape.
    const double inset = extent * 0.06;
    const double radius = extent * 0.2;
    const Colour top = fromHsl(hue, 0.62, 0.64);
    const Colour bottom = fromHsl(hue, 0.7, 0.4);
    // The glyph's grid fills a little over half the height, centred.
    const double cell = extent * 0.56 / 7;
    const double glyphLeft = (extent - 5 * cell) / 2;
    const double glyphTop = (extent - 7 * cell) / 2;
    const auto inGlyph = [&](double x, double y) {
        // Floor maps a sample point to its grid cell; points left of or above the grid give
        // negative indices and are rejected before any indexing.
        const double column = std::floor((x - glyphLeft) / cell);
        const double row = std::floor((y - glyphTop) / cell);
        if (column < 0 || column >= 5 || row < 0 || row >= 7)
            return false;
        return glyph[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#';
    };

    // Each pixel is the mean of 4 × 4 samples, which smooths the edges.
    constexpr int samples = 4;
    // Pixels whose 16 samples all fall outside the square are skipped below and keep whatever the
    // image was constructed with.
    RgbaImage image(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            Colour sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x + (sx + 0.5) / samples;
                    const double py = y + (sy + 0.5) / samples;
                    if (!inRoundedSquare(px, py, extent, inset, radius))
                        continue;
                    ++covered;
                    if (inGlyph(px, py)) {
                        sum = {sum.red + 1, sum.green + 1, sum.blue + 1};
                        continue;
                    }
                    // t runs from 0 at the image's top edge to 1 at its bottom, so the background
                    // colour is linear in y.
                    const double t = py / extent;
                    sum = {sum.red + top.red + (bottom.red - top.red) * t,
                           sum.green + top.green + (bottom.green - top.green) * t,
                           sum.blue + top.blue + (bottom.blue - top.blue) * t};
                }
            }
            if (covered == 0)
                continue;
            // Colour is averaged over covered samples only, so edge pixels keep the full colour of
            // the square and coverage goes to alpha alone: 8 of 16 samples covered gives alpha
            // 128.
            image.at(x, y) = {sample(sum.red / covered), sample(sum.green / covered),
                              sample(sum.blue / covered),
                              sample(static_cast<double>(covered) / (samples * samples))};
        }
    }
    return image;
}

// The file is the 8-byte header, "icns" plus the total length, followed by the entries in
// ascending size.
std::string icns(char letter, double hue) {
    constexpr std::array<std::pair<std::string_view, int>, 4> entries{
        {{"icp4", 16}, {"icp5", 32}, {"icp6", 64}, {"ic07", 128}}};
    // Each entry: its type, its length with this 8-byte header, its image.
    std::string body;
    for (const auto& [type, side] : entries) {
        const std::string png = art(side, letter, hue).png();
        body += type;
        // A 300-byte PNG is stored with length 308, counting the 4-byte type and the 4-byte length
        // itself.
        appendBigEndian(body, static_cast<std::uint32_t>(png.size() + 8));
        body += png;
    }
    std::string file{"icns"};
    // The total also counts this file header: a body of 1000 bytes gives 1008.
    appendBigEndian(file, static_cast<std::uint32_t>(body.size() + 8));
    return file + body;
}

} // namespace dustwick::test::AppIcon
