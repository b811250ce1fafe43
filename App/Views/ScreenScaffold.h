// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QStackedWidget;

namespace dustwick {

// The frame every screen of the window shares: its header at the top, its
// body taking the room left, and a footer row at the bottom, each set apart
// from the next by a Divider. The footer takes the style's margins; the
// screen fills it (`footer`) and chooses its spacing. A screen whose footer
// says nothing at the moment hides it (`setFooterShown`), and the divider
// above it goes with it, so that no line hangs over an empty strip. The
// scaffold and its footer are named for assistive tools after the screen
// ("Orphaned leftovers", "Orphaned leftovers actions"), so that a screen
// reader tells the footer's controls from the list's.
//
// A screen whose content is still being worked out shows, in place of the
// whole frame, a progress indicator: it names one (`Names::progress`) and
// tells when it loads (`setLoading`).
class ScreenScaffold : public QWidget {
    Q_OBJECT

public:
    struct Names {
        // The screen's name, as read out.
        QString screen;
        // What the progress page says while the screen loads; none for a
        // screen that never does.
        QString progress = {};
    };

    // Takes over `header` and `body` (made as children of the screen, so
    // that they take its font).
    ScreenScaffold(const Names& names, QWidget* header, QWidget* body, QWidget* parent = nullptr);

    // The frame: header, body and footer, the page shown when not loading.
    QWidget* content() const { return m_frame; }
    // The footer's row, empty until the screen fills it.
    QHBoxLayout& footer() const { return *m_footerRow; }
    QWidget* footerWidget() const { return m_footer; }
    void setFooterShown(bool shown);

    // Shows the progress page in place of the frame, or the frame again;
    // nothing for a screen without a progress page.
    void setLoading(bool loading);
    bool isLoading() const;

private:
    // The progress page and the frame, for a screen that loads.
    QStackedWidget* m_pages = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_frame;
    QWidget* m_lowerDivider;
    QWidget* m_footer;
    QHBoxLayout* m_footerRow;
};

} // namespace dustwick
