// SPDX-License-Identifier: MIT
#include "App/Views/Alert.h"

#include "App/Desktop/Symbols.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace dustwick {

namespace {

constexpr int symbolSize = 40;

} // namespace

Alert::Alert(Symbol symbol, Theme::Role symbolRole, const QString& title, const QString& message,
             QWidget* parent)
    : QDialog(parent), m_title(new QLabel(title, this)), m_message(new QLabel(message, this)),
      m_buttons(new QDialogButtonBox(this)) {
    // Closing deletes the dialog, so a pointer to it is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setAccessibleName(title);

    auto* icon = new QLabel(this);
    // The size is in logical pixels; asking for the pixmap at the device pixel ratio keeps it
    // sharp, so at a ratio of 2 the 40 × 40 symbol gets 80 × 80 device pixels.
    icon->setPixmap(Symbols::icon(symbol, symbolRole)
                        .pixmap(QSize(symbolSize, symbolSize), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_title->setObjectName(QStringLiteral("alertTitle"));
    // Plain text shows a title or message holding markup characters literally instead of reading
    // them as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    m_title->setFont(bold);
    m_message->setObjectName(QStringLiteral("alertMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The bounds set where the message wraps: a long message wraps at 440 pixels, and a short one
    // still keeps the dialog at least 340 wide.
    m_message->setMinimumWidth(340);
    m_message->setMaximumWidth(440);

    // Each click records its button; for the accept and reject roles the box then emits accepted
    // or rejected, which close the dialog with that button recorded.
    connect(m_buttons, &QDialogButtonBox::clicked, this,
            [this](QAbstractButton* button) { m_clicked = button; });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(8);
    // The icon spans the title and message rows in the first column; row 2 is an empty 8-pixel
    // gap; the buttons span both columns below it.
    layout->addWidget(icon, 0, 0, 2, 1);
    layout->addWidget(m_title, 0, 1);
    layout->addWidget(m_message, 1, 1);
    layout->setRowMinimumHeight(2, 8);
    layout->addWidget(m_buttons, 3, 0, 1, 2);
    // The dialog takes the size its layout asks for and cannot be resized, so a longer text from
    // setMessage grows the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* Alert::addButton(const QString& text, QDialogButtonBox::ButtonRole role,
                              const QString& objectName) {
    QPushButton* button = m_buttons->addButton(text, role);
    button->setObjectName(objectName);
    // Only the first accepting button becomes the default: after adding an accepting "Remove", a
    // later accepting button finds a default already set and stays plain.
    if (role == QDialogButtonBox::AcceptRole) {
        const QList<QAbstractButton*> buttons = m_buttons->buttons();
        const bool hasDefault = std::any_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) {
            const auto* push = qobject_cast<QPushButton*>(b);
            return push && push->isDefault();
        });
        if (!hasDefault)
            button->setDefault(true);
    }
    return button;
}

QString Alert::title() const {
    return m_title->text();
}

QString Alert::message() const {
    return m_message->text();
}

void Alert::setMessage(const QString& message) {
    m_message->setText(message);
}

} // namespace dustwick
