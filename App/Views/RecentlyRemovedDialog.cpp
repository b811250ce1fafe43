// SPDX-License-Identifier: MIT
#include "App/Views/RecentlyRemovedDialog.h"

#include "App/State/AppState.h"
#include "App/Views/PutBackResultListModel.h"
#include "App/Views/RemovalRecordListModel.h"
#include "App/Views/RemovalRowDelegate.h"
#include "Remove/PutBack.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace dustwick {

namespace {

// Builds both lists of the dialog the same way: its model, names, delegate and single selection.
QListView* list(QAbstractItemModel* model, const QString& name, const QString& accessibleName,
                QWidget* parent) {
    auto* view = new QListView(parent);
    view->setObjectName(name);
    view->setAccessibleName(accessibleName);
    view->setModel(model);
    view->setItemDelegate(new RemovalRowDelegate(view));
    // Every row is drawn by the same delegate, so the view may size all rows alike instead of
    // measuring each one.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

} // namespace

RecentlyRemovedDialog::RecentlyRemovedDialog(AppState& state, QWidget* parent)
    : QDialog(parent), m_state(state),
      m_records(new RemovalRecordListModel(state.putBack(), state.locations().home, this)),
      m_results(new PutBackResultListModel(state.putBack(), state.locations().home, this)) {
    setObjectName(QStringLiteral("recentlyRemovedDialog"));
    setWindowTitle(tr("Recently Removed"));
    resize(560, 520);

    auto* intro = new QLabel(tr("Put back what a removal moved to the Trash. Nothing at an "
                                "item’s place is ever overwritten."),
                             this);
    intro->setWordWrap(true);
    m_recordList = list(m_records, QStringLiteral("recordList"), tr("Recent removals"), this);
    auto* recordsLabel = new QLabel(tr("&Removals:"), this);
    // The buddy makes the "&Removals" mnemonic move focus to the record list.
    recordsLabel->setBuddy(m_recordList);
    m_empty = new QLabel(tr("No removals to put back."), this);
    m_empty->setObjectName(QStringLiteral("noRemovalsLabel"));
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_resultList = list(m_results, QStringLiteral("resultList"), tr("Put back results"), this);
    // The results are only for reading; no row can be selected.
    m_resultList->setSelectionMode(QAbstractItemView::NoSelection);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("putBackSummary"));
    m_summary->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_putBack = buttons->addButton(tr("&Put Back"), QDialogButtonBox::AcceptRole);
    m_putBack->setObjectName(QStringLiteral("putBackRecordButton"));
    m_putBack->setAccessibleName(tr("Put back the selected removal"));
    // Default, so Return in the dialog presses Put Back.
    m_putBack->setDefault(true);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(tr("Close"));
    // Accepting would close the dialog before the results are shown.
    connect(m_putBack, &QPushButton::clicked, this, &RecentlyRemovedDialog::putBackSelected);
    // Close emits rejected; Escape also rejects the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addWidget(intro);
    column->addWidget(recordsLabel);
    // Stretch factors 3 and 2: the records take three fifths of the spare height, the results two
    // fifths.
    column->addWidget(m_recordList, 3);
    column->addWidget(m_empty);
    column->addWidget(m_resultList, 2);
    column->addWidget(m_summary);
    column->addWidget(buttons);

    // Moving the current record can turn the button on or off.
    connect(m_recordList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &RecentlyRemovedDialog::updateButton);
    // A reloaded journal resets the model; showRecords then picks a row and updates the empty
    // label.
    connect(m_records, &QAbstractItemModel::modelReset, this, &RecentlyRemovedDialog::showRecords);
    connect(&state.putBack(), &PutBackState::isPuttingBackChanged, this,
            &RecentlyRemovedDialog::updateButton);
    connect(&state.putBack(), &PutBackState::outcomeChanged, this,
            &RecentlyRemovedDialog::showOutcome);
    // Results and summary stay hidden until the first outcome arrives.
    m_resultList->hide();
    m_summary->hide();
    // Shows the records the state holds already; when loading changes them, the model's reset
    // reaches showRecords through the connection above.
    showRecords();
    m_state.loadRemovalRecords();
}

QString RecentlyRemovedDialog::summary(const AppState& state) {
    const std::optional<PutBackOutcome>& outcome = state.putBack().outcome();
    // With no outcome there is nothing to report.
    if (!outcome)
        return {};
    const auto count = static_cast<qsizetype>(outcome->items.size());
    // Put back count against total, e.g. 3 of 4 gives "3 of 4 items put back."
    QStringList lines{count == 1
                          ? tr("%1 of 1 item put back.").arg(outcome->putBackCount())
                          : tr("%1 of %2 items put back.").arg(outcome->putBackCount()).arg(count)};
    // One note for each launch agent that was not reloaded, in the outcome's order.
    for (const std::string& label : outcome->agentsNotReloaded)
        lines << QString::fromStdString(PutBack::agentNote(label));
    // Joined with spaces into a single paragraph.
    return lines.join(QLatin1Char(' '));
}

void RecentlyRemovedDialog::putBackSelected() {
    const QModelIndex current = m_recordList->currentIndex();
    // With no current record the click does nothing.
    if (!current.isValid())
        return;
    // The record's id comes from the model's recordIDRole.
    m_state.putBack(current.data(RemovalRecordListModel::recordIDRole).toString().toStdString());
}

void RecentlyRemovedDialog::showRecords() {
    const bool none = m_records->rowCount() == 0;
    m_empty->setVisible(none);
    // Makes the first row current when none is, so the button can be used at once.
    if (!none && !m_recordList->currentIndex().isValid())
        m_recordList->setCurrentIndex(m_records->index(0));
    updateButton();
}

void RecentlyRemovedDialog::showOutcome() {
    m_resultList->show();
    m_summary->show();
    // The summary is rebuilt from the state on every outcome.
    m_summary->setText(summary(m_state));
}

void RecentlyRemovedDialog::updateButton() {
    // Enabled only with a record current and no put back running.
    m_putBack->setEnabled(m_recordList->currentIndex().isValid() &&
                          !m_state.putBack().isPuttingBack());
}

} // namespace dustwick
