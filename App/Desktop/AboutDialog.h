// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QUrl>

namespace dustwick {

class Workspace;

// The About dialog: the application's icon, name and version, and as
// credits the host name of the product's website, linked to it. The link
// opens through the workspace. The dialog is not modal; it deletes itself
// when closed.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(QUrl website, Workspace& workspace, QWidget* parent = nullptr);
};

} // namespace dustwick
