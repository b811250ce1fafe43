// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Appearance.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

// The window's look: the Fusion style with our own light and dark palettes,
// our fonts, and the colours every screen draws with, named by role. A
// screen never picks a raw colour of its own: it asks for a role, which is
// derived from the palette it is drawn with, so both appearances follow.
// Everything here runs on the UI thread.
namespace dustwick::Theme {

// The colour roles of the screens.
enum class Role {
    primaryText,   // the label colour: the palette's text
    secondaryText, // captions, paths, sizes, inactive icons: the label at half strength
    chipFill,      // behind command chips, filter fields and tags: the faintest label tint
    rowStripe,     // every second row of the application list
    caution,       // the system orange
    danger,        // the system red
    running,       // the system green: the running dot
    confirmation,  // the system green: the check mark after a copy
    dotRing,       // the thin white ring around the running dot
};

// The text styles of the screens, relative to the application's font, from
// the largest: heading, title, body, callout, caption, smallCaption.
enum class TextStyle {
    heading, // a screen's own title, bold: an application's name
    title,   // the title of an empty screen
    body,
    callout,           // explanations and warnings under a screen's title
    caption,           // captions, identifiers, sizes
    captionMonospaced, // commands
    smallCaption,      // the text of tag capsules
};

// Our palette for `appearance`, the same in every colour group except for
// the disabled one: a window without a window manager is never active, so
// the inactive group must not look different.
QPalette palette(Appearance appearance);

// The appearance a palette stands for: dark when its window colour is dark.
Appearance appearanceOf(const QPalette& palette);

// The colour of `role` for widgets drawn with `palette`.
QColor color(Role role, const QPalette& palette);

// The family of the application's font: the first of Inter, Noto Sans and
// DejaVu Sans that is installed; whatever fontconfig gives otherwise.
QString fontFamily();

// The font of `style`, built from `base` (a widget's font).
QFont font(TextStyle style, const QFont& base);

// Sets our style (ThemeStyle, Fusion's with our check boxes), our font and
// the palette of `appearance` on the application. Call once, before the first window is shown.
void install(QApplication& application, Appearance appearance);

// Switches the application to the palette of `appearance`; every widget is
// drawn again, and tinted symbols take their new colours.
void setAppearance(Appearance appearance);

} // namespace dustwick::Theme
