// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace dustwick {

class SymbolButton;

// A compact search field on a faint chip: a magnifying glass, a frameless
// line edit showing its prompt while empty, and a clear button shown only
// while there is text. Return and focus changes do nothing special. The
// screen that uses it owns the text: it listens to textEdited and passes its
// own changes back through setText. UI thread only.
class FilterField : public QWidget {
    Q_OBJECT

public:
    explicit FilterField(const QString& prompt, QWidget* parent = nullptr);

    QString text() const;
    // Shows `text`; emits nothing.
    void setText(const QString& text);

    QLineEdit* lineEdit() const { return m_edit; }

Q_SIGNALS:
    // The person changed the text: by typing, or by clearing it.
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showClearButton();

    QLineEdit* m_edit;
    SymbolButton* m_clear;
};

} // namespace dustwick
