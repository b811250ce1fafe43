// SPDX-License-Identifier: MIT
#include "App/Views/OrphansView.h"

#include "App/State/AppState.h"
#include "App/Views/ChecklistView.h"
#include "App/Views/Divider.h"
#include "App/Views/EmptyState.h"
#include "App/Views/FilterField.h"
#include "App/Views/MoveToTrashButton.h"
#include "App/Views/OrphanListModel.h"
#include "App/Views/ProgressState.h"
#include "App/Views/ScreenHeader.h"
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

// Fixed width, in pixels, of the filter field that sits as the header's accessory.
constexpr int filterWidth = 200;

// Every ticked entry, shown or hidden by the filter.
SelectionSummary::Total selected(const AppState& state) {
    // Adds up the count and bytes of the ticked entries over all of the state's orphans, each
    // weighed by its item.sizeBytes; the model's filter plays no part here.
    return SelectionSummary::total(
        state.orphans(), [](const SelectableItem& orphan) { return orphan.item.sizeBytes; });
}

} // namespace

// The model is built in the initialiser list, before the connections made below, so its handlers
// for the same state signals run first.
OrphansView::OrphansView(AppState& state, Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(new OrphanListModel(state, workspace, this)),
      m_pages(new QStackedWidget(this)),
      m_progress(new ProgressState(tr("Scanning for orphans…"), m_pages)) {
    // Builds the header, list and footer as a child of m_pages, which must exist already; it also
    // sets every widget pointer that showList and showSelection read.
    m_content = makeContent(workspace);
    // The progress page is added first, so it is the stack's current page until showList picks
    // one.
    m_pages->addWidget(m_progress);
    m_pages->addWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // After the model's own connections, made when it was built: the
    // selection it shows is read from rows already rebuilt.
    const auto showAll = [this] {
        showList();
        showSelection();
    };
    // A new list or changed ticks can change both the page shown and the footer's counts, so both
    // refresh on either signal.
    connect(&m_state.orphansScreen(), &ChecklistScreen::rowsReplaced, this, showAll);
    connect(&m_state.orphansScreen(), &ChecklistScreen::marksChanged, this, showAll);
    connect(&m_state.selection(), &SelectionState::selectionChanged, this,
            &OrphansView::selectionChanged);
    // A change of filter resets the model, so the box's wording and check state are read again
    // from the rows that are now shown.
    connect(m_model, &QAbstractItemModel::modelReset, this, &OrphansView::showSelection);
    // Makes the page and footer match the state as it is now, before any signal arrives.
    showList();
    showSelection();
}

QWidget* OrphansView::makeContent(Workspace& workspace) {
    auto* content = new QWidget(m_pages);
    content->setObjectName(QStringLiteral("orphansContent"));
    auto* header = new ScreenHeader(
        tr("Orphaned leftovers"),
        tr("Files keyed by bundle identifiers that no installed app claims — usually traces of "
           "uninstalled apps. Entries under 1 MB are left out. Inspect with the magnifier; "
           "nothing is selected for you."),
        content);
    m_filter = new FilterField(tr("Filter"), content);
    m_filter->setObjectName(QStringLiteral("orphanFilter"));
    m_filter->setFixedWidth(filterWidth);
    header->setAccessory(m_filter);
    // The notice is given the orphans screen and the home folder; what it shows comes from its own
    // code.
    header->addNotice(new UnreadableNotice(m_state.orphansScreen(), m_state.locations().home));
    // Each edit goes straight to the model as the new filter text.
    connect(m_filter, &FilterField::textEdited, this, &OrphansView::filterEdited);

    // Holds the empty state and the list as two pages; showList chooses one of them.
    m_body = new QStackedWidget(content);
    m_nothingFound = new EmptyState(Symbol::checkmarkCircle, tr("No orphaned leftovers"),
                                    tr("Every bundle-identifier-keyed file belongs to an "
                                       "installed app."),
                                    m_body);
    m_nothingFound->setObjectName(QStringLiteral("noOrphansState"));
    m_list = new ChecklistView(workspace, m_body);
    m_list->setObjectName(QStringLiteral("orphanList"));
    m_list->setAccessibleName(tr("Orphaned leftovers"));
    m_list->setModel(m_model);
    m_body->addWidget(m_nothingFound);
    m_body->addWidget(m_list);

    m_selectAll = new QCheckBox(content);
    m_selectAll->setObjectName(QStringLiteral("selectAllCheckBox"));
    // clicked is emitted only when a person clicks the box, not by the setChecked in
    // showSelection, so updating the box never feeds back into a selection change.
    connect(m_selectAll, &QCheckBox::clicked, this, &OrphansView::selectAllClicked);
    m_summary = new QLabel(content);
    m_summary->setObjectName(QStringLiteral("selectionSummary"));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    m_move = new MoveToTrashButton(content);
    connect(m_move, &QPushButton::clicked, this, &OrphansView::confirm);

    // The footer takes the style's margins, as the other screens' do.
    auto* footerWidget = new QWidget(content);
    // Spacing is 0, with one explicit 8-pixel gap between the box and the summary; the stretch
    // pushes the button to the right edge.
    auto* footer = new QHBoxLayout(footerWidget);
    footer->setSpacing(0);
    footer->addWidget(m_selectAll);
    footer->addSpacing(8);
    footer->addWidget(m_summary);
    footer->addStretch();
    footer->addWidget(m_move);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new Divider(content));
    // Stretch factor 1: the body takes all the height the header and footer leave.
    layout->addWidget(m_body, 1);
    layout->addWidget(new Divider(content));
    layout->addWidget(footerWidget);
    return content;
}

void OrphansView::showList() {
    const auto& orphans = m_state.orphans();
    // While the orphans are not yet known (still scanning) the whole screen shows progress; once
    // they are, the content page shows.
    m_pages->setCurrentWidget(orphans ? m_content : m_progress);
    if (orphans)
        m_body->setCurrentWidget(orphans->empty() ? static_cast<QWidget*>(m_nothingFound) : m_list);
}

void OrphansView::showSelection() {
    // The wording follows the filter: "Select all filtered" whenever any filter text is set.
    m_selectAll->setText(m_model->filter().isEmpty() ? tr("Select all")
                                                     : tr("Select all filtered"));
    // Checked only when every shown row is ticked.
    m_selectAll->setChecked(m_model->isEveryShownSelected());
    const SelectionSummary::Total total = selected(m_state);
    m_summary->setText(SelectionSummary::text(total.count, total.bytes));
    // Enabled only while at least one entry is ticked, hidden or shown.
    m_move->setEnabled(total.count > 0);
}

void OrphansView::filterEdited(const QString& text) {
    m_model->setFilter(text);
}

// Toggles the shown rows as a group: with 3 shown and 2 of them ticked, all 3 become ticked; with
// all 3 ticked, all 3 become unticked. Hidden rows are left alone.
void OrphansView::selectAllClicked() {
    const std::vector<std::filesystem::path> shown = m_model->shownURLs();
    // The box shows the state of the entries shown, whatever a click on it
    // did to its own mark: with nothing shown it stays off.
    if (!shown.empty())
        m_state.setOrphansSelected(shown, !m_model->isEveryShownSelected());
    // Runs even when nothing changed, to undo the check mark the click itself put on the box.
    showSelection();
}

void OrphansView::confirm() {
    const SelectionSummary::Total total = selected(m_state);
    // Does nothing with no ticked entry, or while a confirmation is already open; the QPointer
    // becomes null once that dialog is destroyed.
    if (total.count == 0 || m_confirmation)
        return;
    m_confirmation = new TrashConfirmation(
        tr("Move %1 items (%2) to the Trash?")
            .arg(total.count)
            .arg(SelectionSummary::sizeText(total.bytes)),
        tr("Nothing is deleted permanently. You can restore items from the Trash."), this);
    // Only acceptance starts the removal; the state moves whatever is ticked at that moment.
    connect(m_confirmation, &QDialog::accepted, this, [this] { m_state.cleanSelectedOrphans(); });
    // open() shows the dialog window-modally and returns at once, so confirm never waits for the
    // answer.
    m_confirmation->open();
}

void OrphansView::selectionChanged() {
    // Reacts only when the selection lands on the orphans screen; selections of other screens are
    // ignored.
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
