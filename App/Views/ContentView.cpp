// SPDX-License-Identifier: MIT
#include "App/Views/ContentView.h"

#include "App/State/AppState.h"
#include "App/Views/DetailArea.h"
#include "App/Views/DroppedApplication.h"
#include "App/Views/MoveToTrashButton.h"
#include "App/Views/Sidebar.h"
#include "App/Views/WindowAlerts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSplitter>

namespace dustwick {

namespace {

// Widths for the sidebar pane.
constexpr int sidebarMinimumWidth = 220;
constexpr int sidebarIdealWidth = 260;

} // namespace

// m_splitter is declared before the sidebar and the detail area, so it exists when they are
// created as its children.
ContentView::ContentView(AppState& state, Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_state(state), m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_sidebar(new Sidebar(state, workspace, m_splitter)),
      m_detail(new DetailArea(state, workspace, m_splitter)),
      m_alerts(new WindowAlerts(state, this)) {
    setObjectName(QStringLiteral("contentView"));
    setMinimumSize(minimumContentSize);
    setAcceptDrops(true);
    MoveToTrashButton::bindReturnKey(*this);

    m_splitter->setObjectName(QStringLiteral("splitView"));
    // Neither pane can collapse. With these stretch factors, a resize changes only the detail area
    // and leaves the sidebar's width alone.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    m_sidebar->setMinimumWidth(sidebarMinimumWidth);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_detail);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // 260 + (720 − 260) fills the minimum width exactly.
    m_splitter->setSizes({sidebarIdealWidth, minimumContentSize.width() - sidebarIdealWidth});

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag makes showing the window again after hiding it skip the reload.
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    // Runs on by itself; the list arrives through the state.
    m_state.loadApps();
}

void ContentView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Both gaining and losing activation give the alerts a chance to present.
    if (event->type() == QEvent::ActivationChange)
        m_alerts->presentIfDue();
}

void ContentView::dragEnterEvent(QDragEnterEvent* event) {
    // Only a drag that carries an application, as judged by DroppedApplication::first, is
    // accepted.
    if (DroppedApplication::first(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ContentView::dragMoveEvent(QDragMoveEvent* event) {
    // Checked again on every move, because the view may refuse the drag at each position.
    if (DroppedApplication::first(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ContentView::dropEvent(QDropEvent* event) {
    const auto app = DroppedApplication::first(event->mimeData()->urls());
    // The drop is accepted only when the state takes the application as its selection.
    if (app && m_state.selectApp(*app))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace dustwick
