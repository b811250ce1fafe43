// SPDX-License-Identifier: MIT
#include "App/Views/DetailArea.h"

#include "App/State/AppState.h"
#include "App/Views/DetailView.h"
#include "App/Views/DevCachesView.h"
#include "App/Views/EmptyState.h"
#include "App/Views/OrphansView.h"
#include "App/Views/ProgressState.h"
#include "App/Views/PutBackNotice.h"
#include "App/Views/StartupItemsView.h"

#include <QPushButton>

namespace dustwick {

using Page = DetailRoute::Page;

// The note is created in the initializer list, so the page map and the Put Back button can both
// use it.
DetailArea::DetailArea(AppState& state, Workspace& workspace, QWidget* parent)
    : QStackedWidget(parent), m_state(state), m_workspace(workspace),
      m_removalNote(
          new EmptyState(Symbol::checkmarkCircle, tr("Moved to Trash"), QString(), this)) {
    setObjectName(QStringLiteral("detailArea"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Maps each page to its widget. `names` below must hold every key of this map, or at() throws
    // std::out_of_range.
    m_pages = {
        {Page::devCaches, new DevCachesView(state, workspace, this)},
        {Page::orphans, new OrphansView(state, workspace, this)},
        {Page::startup, new StartupItemsView(state, this)},
        {Page::scanning, new ProgressState(tr("Scanning…"), this)},
        {Page::detail, new DetailView(state, workspace, m_clock, this)},
        {Page::removalNote, m_removalNote},
        {Page::selectAnApp,
         new EmptyState(Symbol::sparkles, tr("Select an app"),
                        tr("Pick an app to see what it would leave behind."), this)},
    };
    const std::map<Page, const char*> names{
        {Page::devCaches, "devCachesPage"},     {Page::orphans, "orphansPage"},
        {Page::startup, "startupPage"},         {Page::scanning, "scanningPage"},
        {Page::detail, "detailPage"},           {Page::removalNote, "removalNotePage"},
        {Page::selectAnApp, "selectAnAppPage"},
    };
    // The stack's order follows this iteration. Only setCurrentWidget picks pages, so that order
    // does not matter.
    for (const auto& [page, widget] : m_pages) {
        widget->setObjectName(QString::fromLatin1(names.at(page)));
        addWidget(widget);
    }

    // The marks of the scan change nothing here: only a new scan or none.
    connect(&m_state.selection(), &SelectionState::selectionChanged, this, &DetailArea::route);
    // Four signals trigger route: the selection, the scan, scanning starting or stopping, and the
    // last removal note.
    connect(&m_state.selection(), &SelectionState::scanChanged, this, &DetailArea::route);
    connect(&m_state, &AppState::isScanningChanged, this, &DetailArea::route);
    connect(&m_state.removal(), &RemovalState::lastNoteChanged, this, &DetailArea::route);

    m_putBack = m_removalNote->addButton(tr("&Put Back"), QStringLiteral("putBackButton"));
    m_putBack->setAccessibleName(tr("Put back the removed app"));
    // Put Back undoes the last removal through PutBackNotice, not through this view.
    connect(m_putBack, &QPushButton::clicked, this,
            [this] { PutBackNotice::putBackLast(m_state); });
    connect(&m_state.putBack(), &PutBackState::lastRecordChanged, this, &DetailArea::showPutBack);
    connect(&m_state.putBack(), &PutBackState::isPuttingBackChanged, this,
            &DetailArea::showPutBack);
    // Both run once here, so the first page and the button reflect the state before any signal
    // arrives.
    showPutBack();
    route();
}

void DetailArea::route() {
    // DetailRoute::page picks the page from four facts: the selection, whether a scan is running,
    // whether a scan result exists, and whether a removal note exists.
    m_page = DetailRoute::page(m_state.selection().selection(), m_state.isScanning(),
                               m_state.scan().has_value(), m_state.lastRemovalNote().has_value());
    if (m_page == Page::removalNote) {
        // The note is followed directly by the sentence, which brings its
        // own space.
        m_removalNote->setDescription(*m_state.lastRemovalNote() +
                                      tr(" Restore anytime from the Trash."));
    }
    setCurrentWidget(m_pages.at(m_page));
}

void DetailArea::showPutBack() {
    // The button is shown only while a record to put back exists, and it is disabled while a
    // put-back is running, so a second click cannot start another.
    m_putBack->setVisible(m_state.putBack().lastRecord().has_value());
    m_putBack->setEnabled(!m_state.putBack().isPuttingBack());
}

} // namespace dustwick
