// SPDX-License-Identifier: MIT
#include "App/Views/CommandChip.h"

#include "App/Desktop/Theme.h"
#include "App/Desktop/Workspace.h"
#include "App/Views/Clock.h"
#include "App/Views/SymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace dustwick {

namespace {

// Fade durations passed to SymbolButton::setSymbol: the change to the check mark fades in faster
// than the change back.
constexpr std::chrono::milliseconds fadeToCopied{150};
constexpr std::chrono::milliseconds fadeToIdle{300};

} // namespace

// m_command is declared before m_text, so it is already set when the label is built from it.
CommandChip::CommandChip(QString command, Workspace& workspace, Clock& clock, QWidget* parent)
    : QWidget(parent), m_command(std::move(command)), m_workspace(workspace), m_clock(clock),
      m_text(new QLabel(m_command, this)),
      m_button(new SymbolButton(Symbol::docOnDoc, Theme::Role::secondaryText, tr("Copy command"),
                                this)) {
    m_text->setObjectName(QStringLiteral("commandText"));
    m_text->setFont(Theme::font(Theme::TextStyle::captionMonospaced, font()));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setContentsMargins(6, 4, 6, 4);
    // Our palettes' placeholder colour is the secondary label colour; as a
    // role of the palette it follows a change of appearance by itself.
    m_text->setForegroundRole(QPalette::PlaceholderText);
    m_text->setAccessibleName(tr("Command"));
    m_button->setObjectName(QStringLiteral("copyCommandButton"));
    connect(m_button, &QToolButton::clicked, this, &CommandChip::copy);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_text);
    layout->addWidget(m_button);
    layout->addStretch();
}

void CommandChip::copy() {
    m_workspace.copyText(m_command);
    // Each copy takes a new number. Copies at 0 s and 1 s take tokens 1 and 2. The timer due at 2
    // s sees 2 ≠ 1 and does nothing; the one at 3 s clears the mark. Because `this` is the
    // context, the call is dropped if the chip is destroyed first.
    const std::int64_t token = ++m_copyCount;
    setCopied(true);
    m_clock.callAfter(confirmationTime, this, [this, token] {
        if (m_copyCount == token)
            setCopied(false);
    });
}

void CommandChip::setCopied(bool copied) {
    // A second copy while the mark is showing neither fades the button again nor emits
    // copiedChanged again.
    if (copied == m_copied)
        return;
    m_copied = copied;
    if (copied) {
        m_button->setSymbol(Symbol::checkmarkCircleFill, Theme::Role::confirmation, fadeToCopied);
        m_button->setHelp(tr("Copied"));
    } else {
        m_button->setSymbol(Symbol::docOnDoc, Theme::Role::secondaryText, fadeToIdle);
        m_button->setHelp(tr("Copy command"));
    }
    Q_EMIT copiedChanged(copied);
}

void CommandChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(Theme::Role::chipFill, palette()));
    // Only the label's area is filled, so the chip lies behind the text and not the button; the
    // label's 6 and 4 px margins pad the text inside it.
    painter.drawRoundedRect(QRectF(m_text->geometry()), 5, 5);
}

} // namespace dustwick
