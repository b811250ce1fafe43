// SPDX-License-Identifier: MIT
#include "App/Views/OrphansView.h"

#include "App/State/AppState.h"
#include "App/Views/ChecklistView.h"
#include "App/Views/EmptyState.h"
#include "App/Views/FilterField.h"
#include "App/Views/MoveToTrashButton.h"
#include "App/Views/OrphanListModel.h"
#include "App/Views/ScreenHeader.h"
#include "App/Views/ScreenScaffold.h"
#include "App/Views/SelectionSummary.h"
#include "App/Views/TrashConfirmation.h"
#include "App/Views/UnreadableNotice.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace dustwick {

namespace {

constexpr int filterWidth = 200;

// Every ticked entry, shown or hidden by the filter.
SelectionSummary::Total selected(const AppState& state) {
    return SelectionSummary::total(
        state.orphans(), [](const SelectableItem& orphan) { return orphan.item.sizeBytes; });
}

} // namespace

OrphansView::OrphansView(AppState& state, Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(new OrphanListModel(state, workspace, this)) {
    const QString title = tr("Orphaned leftovers");
    m_body = new QStackedWidget(this);
    m_nothingFound = new EmptyState(Symbol::checkmarkCircle, tr("No orphaned leftovers"),
                                    tr("Every bundle-identifier-keyed file belongs to an "
                                       "installed app."),
                                    m_body);
    m_nothingFound->setObjectName(QStringLiteral("noOrphansState"));
    m_list = new ChecklistView(workspace, m_body);
    m_list->setObjectName(QStringLiteral("orphanList"));
    m_list->setAccessibleName(title);
    m_list->setModel(m_model);
    m_body->addWidget(m_nothingFound);
    m_body->addWidget(m_list);
    m_scaffold =
        new ScreenScaffold({title, tr("Scanning for orphans…")}, makeHeader(), m_body, this);
    m_scaffold->content()->setObjectName(QStringLiteral("orphansContent"));
    fillFooter();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // After the model's own connections, made when it was built: the
    // selection it shows is read from rows already rebuilt.
    const auto showAll = [this] {
        showList();
        showSelection();
    };
    connect(&m_state.orphansScreen(), &ChecklistScreen::rowsReplaced, this, showAll);
    connect(&m_state.orphansScreen(), &ChecklistScreen::marksChanged, this, showAll);
    connect(&m_state.selection(), &SelectionState::selectionChanged, this,
            &OrphansView::selectionChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &OrphansView::showSelection);
    showList();
    showSelection();
}

QWidget* OrphansView::makeHeader() {
    auto* header = new ScreenHeader(
        tr("Orphaned leftovers"),
        tr("Files keyed by bundle identifiers that no installed app claims — usually traces of "
           "uninstalled apps. Entries under 1 MB are left out. Inspect with the magnifier; "
           "nothing is selected for you."),
        this);
    m_filter = new FilterField(tr("Filter"), header);
    m_filter->setObjectName(QStringLiteral("orphanFilter"));
    m_filter->setFixedWidth(filterWidth);
    header->setAccessory(m_filter);
    header->addNotice(new UnreadableNotice(m_state.orphansScreen(), m_state.locations().home));
    connect(m_filter, &FilterField::textEdited, this, &OrphansView::filterEdited);
    return header;
}

void OrphansView::fillFooter() {
    QWidget* footerWidget = m_scaffold->footerWidget();
    m_selectAll = new QCheckBox(footerWidget);
    m_selectAll->setObjectName(QStringLiteral("selectAllCheckBox"));
    connect(m_selectAll, &QCheckBox::clicked, this, &OrphansView::selectAllClicked);
    m_summary = SelectionSummary::label(footerWidget);
    m_move = new MoveToTrashButton(footerWidget);
    connect(m_move, &QPushButton::clicked, this, &OrphansView::confirm);
    QHBoxLayout& footer = m_scaffold->footer();
    footer.setSpacing(0);
    footer.addWidget(m_selectAll);
    footer.addSpacing(8);
    footer.addWidget(m_summary);
    footer.addStretch();
    footer.addWidget(m_move);
}

void OrphansView::showList() {
    const auto& orphans = m_state.orphans();
    m_scaffold->setLoading(!orphans);
    if (orphans)
        m_body->setCurrentWidget(orphans->empty() ? static_cast<QWidget*>(m_nothingFound) : m_list);
}

void OrphansView::showSelection() {
    m_selectAll->setText(m_model->filter().isEmpty() ? tr("Select all")
                                                     : tr("Select all filtered"));
    m_selectAll->setChecked(m_model->isEveryShownSelected());
    const SelectionSummary::Total total = selected(m_state);
    m_summary->setText(SelectionSummary::text(total.count, total.bytes));
    m_move->setEnabled(total.count > 0);
}

void OrphansView::filterEdited(const QString& text) {
    m_model->setFilter(text);
}

void OrphansView::selectAllClicked() {
    const std::vector<std::filesystem::path> shown = m_model->shownURLs();
    // The box shows the state of the entries shown, whatever a click on it
    // did to its own mark: with nothing shown it stays off.
    if (!shown.empty())
        m_state.orphansScreen().setMarked(shown, !m_model->isEveryShownSelected());
    showSelection();
}

void OrphansView::confirm() {
    TrashConfirmation::ask(
        m_confirmation, selected(m_state), false, tr("Move %1 items (%2) to the Trash?"),
        tr("Nothing is deleted permanently. You can restore items from the Trash."), this,
        [this] { m_state.cleanSelectedOrphans(); });
}

void OrphansView::selectionChanged() {
    if (!isScreen(m_state.selection().selection(), Screen::orphans))
        return;
    // Each visit starts afresh: no filter, no question pending.
    m_filter->setText(QString());
    m_model->setFilter(QString());
    if (m_confirmation)
        m_confirmation->reject();
    showSelection();
}

} // namespace dustwick
