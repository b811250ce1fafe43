// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace dustwick {

class AppState;
class EmptyState;
class ScreenScaffold;
class StartupItemListModel;

// The "Startup items" screen: login items and background services left by
// applications that are gone or in the Trash, as the helper daemon reads
// them. Under its header it shows, whichever applies first:
// - while the daemon is not enabled, an offer to enable it ("Enable…"),
//   which reads the list once registration leaves it enabled;
// - while the daemon could not give the list, that, in words, with a way to
//   try again;
// - while the list is read, a progress indicator;
// - with nothing stale, "Nothing left behind" with the number of items read;
// - otherwise the stale items and a footer that counts them and offers the
//   settings pane where their switches are.
// When the daemon becomes enabled while the screen is selected and no list
// is held (approved elsewhere, then noticed on the next activation), the
// screen reads the list at once rather than waiting for the next visit. It
// removes nothing. The state must outlive the view.
class StartupItemsView : public QWidget {
    Q_OBJECT

public:
    enum class Content {
        needsHelper,
        unreadable,
        reading,
        nothingLeftBehind,
        items,
    };

    explicit StartupItemsView(AppState& state, QWidget* parent = nullptr);

    Content content() const { return m_content; }

private:
    void showContent();
    void helperStatusChanged();
    // Starts a read of the list unless one is running.
    void read();
    QListView* makeList();
    void fillFooter();

    AppState& m_state;
    StartupItemListModel* m_model;
    QStackedWidget* m_pages;
    EmptyState* m_needsHelper;
    QPushButton* m_enable;
    EmptyState* m_unreadable;
    QWidget* m_reading;
    EmptyState* m_nothingLeftBehind;
    ScreenScaffold* m_scaffold = nullptr;
    QListView* m_items = nullptr;
    QLabel* m_footerText = nullptr;
    Content m_content = Content::needsHelper;
};

} // namespace dustwick
