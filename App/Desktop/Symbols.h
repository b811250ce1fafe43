// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Symbol.h"
#include "App/Desktop/Theme.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <span>
#include <string_view>

// The screens' symbols, drawn from the monochrome ("-symbolic") icons of the
// Adwaita icon theme and tinted by us: Qt draws symbolic icons in the colour
// they were drawn with. Where the theme has no icon of the symbol's shape, it
// is composed from the theme's icons (a glyph punched out of a disc, set in
// a ring, or repeated). UI thread only.
namespace dustwick::Symbols {

// Every symbol, in declaration order.
std::span<const Symbol> all();

// The symbol's name on the original platform ("chevron.up"), for messages.
std::string_view name(Symbol symbol);

// The name of the theme icon the symbol is drawn from
// ("go-up-symbolic").
QString themeIconName(Symbol symbol);

// Makes the Adwaita theme the application's icon theme, wherever the icon
// themes are installed. Qt's offscreen and plain X11 platforms set no theme
// and, offscreen, no search path; the desktop's own theme is not used, so
// the window looks the same everywhere. Call once, before the first icon is
// made.
void useIconTheme();

// The symbol drawn `pixelSize` pixels square in `color`; a transparent image
// when the theme icon is missing.
QImage render(Symbol symbol, int pixelSize, const QColor& color);

// An icon of the symbol in the colour of `role`, taken from the
// application's palette whenever it is drawn, so that it follows a change of
// appearance. Drawn disabled it fades; drawn selected (a selected row) it
// takes the palette's highlighted-text colour.
QIcon icon(Symbol symbol, Theme::Role role = Theme::Role::secondaryText);

} // namespace dustwick::Symbols
