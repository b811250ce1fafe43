// SPDX-License-Identifier: MIT
#include "App/Views/UnreadableNotice.h"

#include "App/Desktop/QtPath.h"
#include "App/State/ChecklistScreen.h"

#include <QStringList>

namespace dustwick {
namespace {

// `url` with the home folder written "~", as the command line shows it.
QString abbreviated(const std::filesystem::path& url, const std::filesystem::path& home) {
    const std::filesystem::path relative = url.lexically_relative(home);
    if (home.empty() || relative.empty() || *relative.begin() == "..")
        return QtPath::text(url);
    return relative == "." ? QStringLiteral("~") : QStringLiteral("~/") + QtPath::text(relative);
}

} // namespace

UnreadableNotice::UnreadableNotice(const ChecklistScreen& screen, std::filesystem::path home,
                                   QWidget* parent)
    : Notice(Symbol::exclamationmarkTriangle, Theme::Role::caution, QString(), parent),
      m_screen(screen), m_home(std::move(home)) {
    setObjectName(QStringLiteral("unreadableLocationsNotice"));
    connect(&screen, &ChecklistScreen::unreadableLocationsChanged, this,
            &UnreadableNotice::showLocations);
    showLocations();
}

void UnreadableNotice::showLocations() {
    QStringList shown;
    QStringList full;
    for (const std::filesystem::path& url : m_screen.unreadableLocations()) {
        shown << abbreviated(url, m_home);
        full << QtPath::text(url);
    }
    setText(tr("Some locations couldn’t be read: %1").arg(shown.join(QStringLiteral(", "))));
    setToolTip(full.join(QLatin1Char('\n')));
    setAccessibleName(text());
    setVisible(!shown.isEmpty());
}

} // namespace dustwick
