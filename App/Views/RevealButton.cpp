// SPDX-License-Identifier: MIT
#include "App/Views/RevealButton.h"

#include "App/Desktop/Workspace.h"

namespace dustwick {

RevealButton::RevealButton(std::filesystem::path url, Workspace& workspace, QWidget* parent)
    : SymbolButton(Symbol::magnifyingglassCircle, Theme::Role::secondaryText, tr("Show in Finder"),
                   parent),
      m_url(std::move(url)) {
    setObjectName(QStringLiteral("revealButton"));
    // The lambda holds `workspace` by reference, which is why the workspace must outlive the
    // button; it reveals the path stored at construction, which nothing later changes.
    connect(this, &QToolButton::clicked, this, [this, &workspace] { workspace.reveal(m_url); });
}

} // namespace dustwick
