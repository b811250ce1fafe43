// SPDX-License-Identifier: MIT
#include "App/Views/DevCachesView.h"

#include "App/State/AppState.h"
#include "App/Views/ChecklistView.h"
#include "App/Views/DevCacheListModel.h"
#include "App/Views/MoveToTrashButton.h"
#include "App/Views/ScreenHeader.h"
#include "App/Views/ScreenScaffold.h"
#include "App/Views/SelectionSummary.h"
#include "App/Views/UnreadableNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dustwick {

namespace {

// Every ticked entry.
SelectionSummary::Total selected(const AppState& state) {
    return SelectionSummary::total(
        state.devCaches(), [](const SelectableCache& cache) { return cache.status.sizeBytes; });
}

} // namespace

DevCachesView::DevCachesView(AppState& state, Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(new DevCacheListModel(state, this)) {
    const QString title = tr("Developer caches");
    auto* header = new ScreenHeader(title,
                                    tr("Everything here is re-downloaded or rebuilt on demand. "
                                       "Nothing is selected for you."),
                                    this);
    header->addNotice(new UnreadableNotice(m_state.cachesScreen(), m_state.locations().home));
    auto* list = new ChecklistView(workspace, this);
    list->setObjectName(QStringLiteral("cacheList"));
    list->setAccessibleName(title);
    list->setModel(m_model);
    m_scaffold = new ScreenScaffold({title, tr("Measuring caches…")}, header, list, this);
    m_scaffold->content()->setObjectName(QStringLiteral("cachesContent"));
    m_summary = SelectionSummary::label(m_scaffold->footerWidget());
    m_move = new MoveToTrashButton(m_scaffold->footerWidget());
    connect(m_move, &QPushButton::clicked, this, &DevCachesView::confirm);
    m_scaffold->footer().addWidget(m_summary);
    m_scaffold->footer().addStretch();
    m_scaffold->footer().addWidget(m_move);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    connect(&m_state.cachesScreen(), &ChecklistScreen::rowsReplaced, this,
            &DevCachesView::showCaches);
    connect(&m_state.cachesScreen(), &ChecklistScreen::marksChanged, this,
            &DevCachesView::showCaches);
    connect(&m_state.selection(), &SelectionState::selectionChanged, this, [this] {
        // Each visit starts afresh, with no question pending.
        if (isScreen(m_state.selection().selection(), Screen::devCaches) && m_confirmation)
            m_confirmation->reject();
    });
    showCaches();
}

void DevCachesView::showCaches() {
    m_scaffold->setLoading(!m_state.devCaches());
    const SelectionSummary::Total total = selected(m_state);
    m_summary->setText(SelectionSummary::text(total.count, total.bytes));
    m_move->setEnabled(total.count > 0);
}

void DevCachesView::confirm() {
    // "cache directories" whatever the count, one included.
    TrashConfirmation::ask(
        m_confirmation, selected(m_state), false,
        tr("Move %1 cache directories (%2) to the Trash?"),
        tr("Caches are rebuilt when needed. You can restore items from the Trash."), this,
        [this] { m_state.cleanSelectedCaches(); });
}

} // namespace dustwick
