// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

namespace dustwick {

// The "Move to Trash…" button of a screen's footer: the window's default
// button, drawn in the accent colour while it is enabled. Return anywhere in
// the window clicks it (bindReturnKey); the screen decides when it is
// enabled and what a click asks.
class MoveToTrashButton : public QPushButton {
    Q_OBJECT

public:
    explicit MoveToTrashButton(QWidget* parent = nullptr);

    // Makes Return and Enter, pressed anywhere in `content` (a window's
    // content) outside a dialog or a menu, click the one MoveToTrashButton
    // inside it that is visible (the screen shown) and enabled; with none,
    // the key does nothing. Qt has default buttons in dialogs only, so the
    // window gets this one shortcut instead. Call once per window.
    static void bindReturnKey(QWidget& content);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace dustwick
