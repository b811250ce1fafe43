// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/Notice.h"

#include <filesystem>

namespace dustwick {

class ChecklistScreen;

// Says which locations a checklist screen's search could not read, so that
// a short or empty list is not mistaken for "nothing there": "Some
// locations couldn’t be read:" and the locations, abbreviated against the
// home folder, in the caution colour; the tooltip gives them in full, one a
// line. Hidden while every location was read. Follows `screen`, which must
// outlive it.
class UnreadableNotice : public Notice {
    Q_OBJECT

public:
    UnreadableNotice(const ChecklistScreen& screen, std::filesystem::path home,
                     QWidget* parent = nullptr);

private:
    void showLocations();

    const ChecklistScreen& m_screen;
    std::filesystem::path m_home;
};

} // namespace dustwick
