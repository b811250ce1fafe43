// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListView;
class QPushButton;

namespace dustwick {

class AppState;
class PutBackResultListModel;
class RemovalRecordListModel;

// "Recently Removed…": the recorded removals, newest first, and "Put Back"
// for the one selected; after it runs, what happened to each of its items
// and a summary. Reads the journal when opened. Escape closes; Return puts
// back.
class RecentlyRemovedDialog : public QDialog {
    Q_OBJECT

public:
    // `state` must outlive the dialog.
    explicit RecentlyRemovedDialog(AppState& state, QWidget* parent = nullptr);

    // "3 of 4 items put back.", then the launch agents' note: what the last
    // put back did, in a sentence or two.
    static QString summary(const AppState& state);

private:
    void putBackSelected();
    void showRecords();
    void showOutcome();
    void updateButton();

    AppState& m_state;
    RemovalRecordListModel* m_records;
    PutBackResultListModel* m_results;
    QListView* m_recordList;
    QLabel* m_empty;
    QListView* m_resultList;
    QLabel* m_summary;
    QPushButton* m_putBack;
};

} // namespace dustwick
