// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>

class QLabel;

namespace dustwick {

class Clock;
class SymbolButton;
class Workspace;

// A shell command the person may have to run by hand, shown on a faint chip
// (selectable with the mouse) beside a button that copies it. After a copy
// the button shows a check mark for two seconds after the latest copy.
// UI thread only.
class CommandChip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool copied READ isCopied NOTIFY copiedChanged)

public:
    // How long the check mark stays after the latest copy.
    static constexpr std::chrono::milliseconds confirmationTime{2000};

    // `workspace` and `clock` must outlive the chip.
    CommandChip(QString command, Workspace& workspace, Clock& clock, QWidget* parent = nullptr);

    const QString& command() const { return m_command; }

    // Whether the copy confirmation is showing.
    bool isCopied() const { return m_copied; }

    // What the copy button does: puts exactly the command on the clipboard
    // and shows the check mark until `confirmationTime` after this copy,
    // unless another copy comes first, whose own time then counts.
    void copy();

Q_SIGNALS:
    void copiedChanged(bool copied);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setCopied(bool copied);

    QString m_command;
    Workspace& m_workspace;
    Clock& m_clock;
    QLabel* m_text;
    SymbolButton* m_button;
    bool m_copied = false;
    // Numbers the copies, so that only the latest one ends the confirmation.
    std::int64_t m_copyCount = 0;
};

} // namespace dustwick
