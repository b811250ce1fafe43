// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <filesystem>
#include <vector>

namespace dustwick {

// What every checklist screen of the window has in common, whatever its
// rows: whether its list is being loaded, the locations the load could not
// read, and the change signals a list model follows. The rows themselves are
// `ChecklistRows`'s; this base carries the signals because a template cannot.
//
// The signals are fine-grained so that a view redraws only what changed:
// `rowsReplaced` for a new list (or none), `marksChanged` for the marks of
// the rows `first` to `last` of the list, nothing else touched.
class ChecklistScreen : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A load of the list is running.
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool loading);

    // The locations the last load could not read, so that an empty or short
    // list is not mistaken for "nothing there".
    const std::vector<std::filesystem::path>& unreadableLocations() const { return m_unreadable; }
    void setUnreadableLocations(std::vector<std::filesystem::path> locations);

Q_SIGNALS:
    void rowsReplaced();
    void marksChanged(int first, int last);
    void isLoadingChanged();
    void unreadableLocationsChanged();

private:
    bool m_isLoading = false;
    std::vector<std::filesystem::path> m_unreadable;
};

} // namespace dustwick
