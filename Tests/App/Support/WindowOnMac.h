// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/Alert.h"
#include "App/Views/ContentView.h"
#include "FakeWorkspace.h"
#include "StateOnMac.h"

#include <QList>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

class QListView;

namespace dustwick::test {

// A main window's content over a state on a Mac tree, shown on the
// offscreen platform and made the active window, with a recording
// workspace. The state's background work runs on the test's thread (see
// StateOnMac), so opening the window loads the list at once.
class WindowOnMac {
public:
    WindowOnMac();
    ~WindowOnMac();

    // Opens (another) content view over the state, shown and active.
    ContentView& open();
    // Makes `view`'s window the active one.
    static void activate(ContentView& view);

    ContentView& view() const { return *m_views.front(); }
    AppState& state() const { return *mac.state; }

    QListView* appList(const ContentView& view) const;
    // The names of the rows of the application list, in order.
    std::vector<std::string> shownNames() const;
    // Clicks the row of the application list that shows `bundleID`.
    void clickApp(const std::string& bundleID);
    // The objectName of the detail area's page now shown.
    QString detailPage() const;

    // Drags `urls` onto the view and drops them; whether the drop was taken.
    bool drop(const QList<QUrl>& urls);

    // The alert shown over `view`'s window; null when none shows.
    static Alert* alert(const ContentView& view);

    StateOnMac mac;
    FakeWorkspace workspace;

private:
    std::vector<std::unique_ptr<ContentView>> m_views;
};

} // namespace dustwick::test
