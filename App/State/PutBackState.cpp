// SPDX-License-Identifier: MIT
#include "App/State/PutBackState.h"

#include "App/State/ChangedValue.h"

namespace dustwick {

void PutBackState::setLastRecord(const std::optional<RemovalRecord>& record) {
    if (changed(m_lastRecord, record))
        Q_EMIT lastRecordChanged();
}

void PutBackState::setRecords(const std::optional<std::vector<RemovalRecord>>& records) {
    if (changed(m_records, records))
        Q_EMIT recordsChanged();
}

void PutBackState::setIsPuttingBack(bool puttingBack) {
    if (changed(m_isPuttingBack, puttingBack))
        Q_EMIT isPuttingBackChanged();
}

void PutBackState::setOutcome(const std::optional<PutBackOutcome>& outcome) {
    // Two put backs that did the same are two ends all the same.
    m_outcome = outcome;
    Q_EMIT outcomeChanged();
}

} // namespace dustwick
