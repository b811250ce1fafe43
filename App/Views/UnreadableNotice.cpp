// SPDX-License-Identifier: MIT
#include "App/Views/UnreadableNotice.h"

#include "App/Desktop/QtPath.h"
#include "App/State/ChecklistScreen.h"
#include "App/Views/HomePath.h"

#include <QStringList>

namespace dustwick {

UnreadableNotice::UnreadableNotice(const ChecklistScreen& screen, std::filesystem::path home,
                                   QWidget* parent)
    : Notice(Symbol::exclamationmarkTriangle, Theme::Role::caution, QString(), parent),
      m_screen(screen), m_home(std::move(home)) {
    setObjectName(QStringLiteral("unreadableLocationsNotice"));
    // Every change in the screen's list rebuilds the text, tooltip and visibility.
    connect(&screen, &ChecklistScreen::unreadableLocationsChanged, this,
            &UnreadableNotice::showLocations);
    // The first call makes the notice match the screen's current list from construction.
    showLocations();
}

void UnreadableNotice::showLocations() {
    QStringList shown;
    QStringList full;
    for (const std::filesystem::path& url : m_screen.unreadableLocations()) {
        // The two lists run in parallel. The abbreviated form goes into the visible text, the full
        // path into the tooltip.
        shown << HomePath::abbreviated(url, m_home);
        full << QtPath::text(url);
    }
    setText(tr("Some locations couldn’t be read: %1").arg(shown.join(QStringLiteral(", "))));
    setToolTip(full.join(QLatin1Char('\n')));
    // The accessible name is kept equal to the visible text.
    setAccessibleName(text());
    // With no location the text is still set, with an empty list, but the notice is hidden.
    setVisible(!shown.isEmpty());
}

} // namespace dustwick
