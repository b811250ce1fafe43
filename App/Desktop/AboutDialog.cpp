// SPDX-License-Identifier: MIT
#include "App/Desktop/AboutDialog.h"

#include "App/Desktop/Theme.h"
#include "App/Desktop/Workspace.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace dustwick {

AboutDialog::AboutDialog(QUrl website, Workspace& workspace, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    // The dialog deletes itself once closed, so no pointer to it may be used after that, and the
    // workspace captured below must outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("About %1").arg(QApplication::applicationDisplayName()));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    // The window icon is drawn at 64 by 64 pixels; with no window icon set, the label shows an
    // empty pixmap.
    icon->setPixmap(QApplication::windowIcon().pixmap(QSize(64, 64)));
    icon->setAlignment(Qt::AlignCenter);

    auto* name = new QLabel(QApplication::applicationDisplayName(), this);
    name->setObjectName(QStringLiteral("aboutName"));
    name->setFont(Theme::font(Theme::TextStyle::title, font()));
    name->setAlignment(Qt::AlignCenter);

    auto* version = new QLabel(tr("Version %1").arg(QApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setAlignment(Qt::AlignCenter);
    // Selectable so the version can be copied, as for a report.
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The credits: the website's host, linked to the whole address.
    auto* credits = new QLabel(this);
    credits->setObjectName(QStringLiteral("aboutCredits"));
    credits->setFont(Theme::font(Theme::TextStyle::caption, font()));
    credits->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(website.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                              website.host().toHtmlEscaped()));
    credits->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    credits->setAlignment(Qt::AlignCenter);
    credits->setAccessibleName(tr("Website"));
    // QLabel only emits linkActivated while it does not open links itself, so the click reaches
    // this lambda, which hands the address to the workspace and ignores whether it opened.
    connect(credits, &QLabel::linkActivated, this,
            [&workspace](const QString& link) { workspace.openUrl(QUrl(link)); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("aboutButtons"));
    // Close is the rejecting role, so the button and Escape both end the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // Left, top, right and bottom margins, in pixels.
    layout->setContentsMargins(32, 24, 32, 16);
    layout->setSpacing(6);
    layout->addWidget(icon);
    layout->addSpacing(6);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addSpacing(6);
    layout->addWidget(credits);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    // Fixes the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace dustwick
