// SPDX-License-Identifier: MIT
#pragma once

#include "Support/RgbaImage.h"

#include <string>

// Application icons for the demo Mac: a rounded square in a gradient of one
// hue with a letter on it, at the sizes of the original platform's icon
// files, packed as one. The images are real (PNG), so that the window shows
// each application with an icon of its own.
namespace dustwick::test::AppIcon {

// The art at `side` pixels square: the square in `hue` (degrees, 0 to 360)
// with `letter` in white on it; a letter outside A-Z shows as a dot. Edges
// are smoothed; outside the square the image is transparent.
RgbaImage art(int side, char letter, double hue);

// An ".icns" file holding the art at 16, 32, 64 and 128 pixels as PNG
// images (entries "icp4", "icp5", "icp6", "ic07").
std::string icns(char letter, double hue);

} // namespace dustwick::test::AppIcon
