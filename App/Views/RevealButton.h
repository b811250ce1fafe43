// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/SymbolButton.h"

#include <filesystem>

namespace dustwick {

class Workspace;

// A borderless button that opens a file-manager window with one item
// selected. Nothing is reported when the item is gone. `workspace` must
// outlive the button.
class RevealButton : public SymbolButton {
    Q_OBJECT

public:
    RevealButton(std::filesystem::path url, Workspace& workspace, QWidget* parent = nullptr);

    const std::filesystem::path& url() const { return m_url; }

private:
    std::filesystem::path m_url;
};

} // namespace dustwick
