// SPDX-License-Identifier: MIT
#pragma once

namespace dustwick {

// The symbols the screens draw, named after the original platform's symbol
// names ("chevron.up" is chevronUp). Symbols says how each is drawn.
enum class Symbol {
    hammer,
    questionmarkFolder,
    power,
    chevronUp,
    chevronDown,
    arrowClockwise,
    exclamationmarkTriangle,
    bubbleLeftAndExclamationmarkBubbleRight,
    shippingbox,
    shield,
    questionmarkCircle,
    boltFill,
    magnifyingglassCircle,
    docOnDoc,
    checkmarkCircleFill,
    checkmarkCircle,
    magnifyingglass,
    xmarkCircleFill,
    folder,
    powerCircleFill,
    powerCircle,
    infoCircle,
    sparkles,
};

} // namespace dustwick
