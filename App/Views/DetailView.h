// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace dustwick {

class AppState;
class BusyIndicator;
class ChecklistView;
class Clock;
class CommandChip;
class DetailChecklistModel;
class MoveToTrashButton;
class Notice;
class ScreenScaffold;
class SegmentedControl;
class SymbolButton;
class TrashConfirmation;
class Workspace;

// The selected application before it is removed: a header with its name,
// version, identifier and whatever needs saying about it (sizes that are a
// minimum, the application running, chat history, its Homebrew cask, the
// helper that system items need); its checklist (DetailChecklistModel);
// and a footer with the two presets, the summary of what is ticked, and
// "Move to Trash…", which asks (TrashConfirmation) and then runs the
// state's removal.
//
// It reads the state's `scan` whenever it changes and keeps no copy; its
// own choices (listing by size, the open confirmation) start afresh with
// every new scan. It shows nothing useful while `scan` is none, which the
// detail area never shows. UI thread only.
class DetailView : public QWidget {
    Q_OBJECT

public:
    // `state`, `workspace` and `clock` must outlive the view.
    DetailView(AppState& state, Workspace& workspace, Clock& clock, QWidget* parent = nullptr);

    bool sortsBySize() const;

private:
    QWidget* makeHeader();
    void fillFooter(ScreenScaffold& scaffold);
    // Everything that reads the state, shown.
    void showScan();
    // The choices of the view back at their start, for a new scan.
    void startAfresh();
    void setSortBySize(bool bySize);
    void confirm();
    void orderTabs();

    AppState& m_state;
    Workspace& m_workspace;
    Clock& m_clock;
    DetailChecklistModel* m_model;

    QLabel* m_name;
    QLabel* m_version;
    SymbolButton* m_rescan;
    SegmentedControl* m_order;
    QLabel* m_bundleID;
    Notice* m_unreadable;
    Notice* m_running;
    Notice* m_chatHistory;
    Notice* m_homebrew;
    CommandChip* m_command = nullptr;
    Notice* m_helper;
    QPushButton* m_enableHelper;
    ChecklistView* m_checklist;
    QCheckBox* m_recommended;
    QCheckBox* m_all;
    QLabel* m_summary;
    BusyIndicator* m_removing;
    MoveToTrashButton* m_moveToTrash;

    // Whether the state held a scan when last shown: a scan that appears
    // is a new one.
    bool m_hasScan = false;
    QPointer<TrashConfirmation> m_confirmation;
};

} // namespace dustwick
