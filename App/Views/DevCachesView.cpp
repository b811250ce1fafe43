// SPDX-License-Identifier: MIT
#include "App/Views/DevCachesView.h"

#include "App/State/AppState.h"
#include "App/Views/ChecklistView.h"
#include "App/Views/DevCacheListModel.h"
#include "App/Views/Divider.h"
#include "App/Views/MoveToTrashButton.h"
#include "App/Views/ProgressState.h"
#include "App/Views/ScreenHeader.h"
#include "App/Views/SelectionSummary.h"
#include "App/Views/TrashConfirmation.h"
#include "App/Views/UnreadableNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace dustwick {

namespace {

// Every ticked entry.
SelectionSummary::Total selected(const AppState& state) {
    // Counts and sums the ticked caches through SelectionSummary::total, reading each cache's size
    // from its status; the footer and the confirmation both ask this, so their figures are worked
    // out the same way.
    return SelectionSummary::total(
        state.devCaches(), [](const SelectableCache& cache) { return cache.status.sizeBytes; });
}

} // namespace

DevCachesView::DevCachesView(AppState& state, Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(new DevCacheListModel(state, this)),
      m_pages(new QStackedWidget(this)),
      m_progress(new ProgressState(tr("Measuring caches…"), m_pages)) {
    // makeContent parents its widgets to m_pages and hands m_model to the list, so both must
    // already exist; it also sets m_summary and m_move, which showCaches reads below.
    m_content = makeContent(workspace);
    // The progress page is added first, so it is the stacked widget's current page until
    // showCaches chooses.
    m_pages->addWidget(m_progress);
    m_pages->addWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // A new list and a changed mark both redo the page choice and the footer; the model redraws
    // its rows itself.
    connect(&m_state.cachesScreen(), &ChecklistScreen::rowsReplaced, this,
            &DevCachesView::showCaches);
    connect(&m_state.cachesScreen(), &ChecklistScreen::marksChanged, this,
            &DevCachesView::showCaches);
    connect(&m_state.selection(), &SelectionState::selectionChanged, this, [this] {
        // Each visit starts afresh, with no question pending.
        if (isScreen(m_state.selection().selection(), Screen::devCaches) && m_confirmation)
            m_confirmation->reject();
    });
    // Brings the page and the footer in line with the state as it already is, before any signal
    // arrives.
    showCaches();
}

QWidget* DevCachesView::makeContent(Workspace& workspace) {
    auto* content = new QWidget(m_pages);
    content->setObjectName(QStringLiteral("cachesContent"));
    auto* header = new ScreenHeader(tr("Developer caches"),
                                    tr("Everything here is re-downloaded or rebuilt on demand. "
                                       "Nothing is selected for you."),
                                    content);
    header->addNotice(new UnreadableNotice(m_state.cachesScreen(), m_state.locations().home));
    m_list = new ChecklistView(workspace, content);
    m_list->setObjectName(QStringLiteral("cacheList"));
    m_list->setAccessibleName(tr("Developer caches"));
    m_list->setModel(m_model);

    m_summary = new QLabel(content);
    m_summary->setObjectName(QStringLiteral("selectionSummary"));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    m_move = new MoveToTrashButton(content);
    connect(m_move, &QPushButton::clicked, this, &DevCachesView::confirm);

    // The footer takes the style's margins, as the other screens' do.
    auto* footerWidget = new QWidget(content);
    auto* footer = new QHBoxLayout(footerWidget);
    footer->addWidget(m_summary);
    footer->addStretch();
    footer->addWidget(m_move);

    // With no margins or spacing the dividers sit flush against the header, the list and the
    // footer; the list's stretch of 1 gives it all the spare height.
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new Divider(content));
    layout->addWidget(m_list, 1);
    layout->addWidget(new Divider(content));
    layout->addWidget(footerWidget);
    return content;
}

void DevCachesView::showCaches() {
    // devCaches() tests false until the caches have a list, and until then the progress page
    // covers the whole screen.
    m_pages->setCurrentWidget(m_state.devCaches() ? m_content : m_progress);
    const SelectionSummary::Total total = selected(m_state);
    m_summary->setText(SelectionSummary::text(total.count, total.bytes));
    m_move->setEnabled(total.count > 0);
}

void DevCachesView::confirm() {
    const SelectionSummary::Total total = selected(m_state);
    // m_confirmation is a QPointer and reads null once its dialog is destroyed; while one exists a
    // second click opens nothing, and with nothing ticked there is nothing to ask.
    if (total.count == 0 || m_confirmation)
        return;
    // "cache directories" whatever the count, one included.
    m_confirmation = new TrashConfirmation(
        tr("Move %1 cache directories (%2) to the Trash?")
            .arg(total.count)
            .arg(SelectionSummary::sizeText(total.bytes)),
        tr("Caches are rebuilt when needed. You can restore items from the Trash."), this);
    // Only acceptance cleans; a rejection, including the one on selecting the screen again, leaves
    // the marks as they are.
    connect(m_confirmation, &QDialog::accepted, this, [this] { m_state.cleanSelectedCaches(); });
    // open() shows the dialog window-modal and returns at once, so the outcome arrives only
    // through the connection above.
    m_confirmation->open();
}

} // namespace dustwick
