// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/PutBackOutcome.h"
#include "Remove/RemovalRecord.h"

#include <QObject>
#include <optional>
#include <vector>

namespace dustwick {

// What the window shows of the removal journal: the record the last removal
// wrote (what "Put Back" on its notice undoes), the recorded removals for
// "Recently Removed…", and the put back that runs or last ended. Written by
// AppState's operations; the notices, the dialog and the desktop
// notifications read it. Every setter signals only a real change.
class PutBackState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The record of the last removal or clean that moved anything; none
    // once it is put back or another application or screen is selected.
    const std::optional<RemovalRecord>& lastRecord() const { return m_lastRecord; }
    void setLastRecord(const std::optional<RemovalRecord>& record);
    // The journal's records, newest first; none until they were read.
    const std::optional<std::vector<RemovalRecord>>& records() const { return m_records; }
    void setRecords(const std::optional<std::vector<RemovalRecord>>& records);
    // A put back is running.
    bool isPuttingBack() const { return m_isPuttingBack; }
    void setIsPuttingBack(bool puttingBack);
    // What the last put back did with each item; none before the first.
    const std::optional<PutBackOutcome>& outcome() const { return m_outcome; }
    void setOutcome(const std::optional<PutBackOutcome>& outcome);

Q_SIGNALS:
    void lastRecordChanged();
    void recordsChanged();
    void isPuttingBackChanged();
    void outcomeChanged();

private:
    std::optional<RemovalRecord> m_lastRecord;
    std::optional<std::vector<RemovalRecord>> m_records;
    bool m_isPuttingBack = false;
    std::optional<PutBackOutcome> m_outcome;
};

} // namespace dustwick
