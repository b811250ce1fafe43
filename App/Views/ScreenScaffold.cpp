// SPDX-License-Identifier: MIT
#include "App/Views/ScreenScaffold.h"

#include "App/Views/Divider.h"
#include "App/Views/ProgressState.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace dustwick {

namespace {

// No margins and no spacing, so that each divider touches the widgets above and below it.
QVBoxLayout* tightColumn(QWidget* owner) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// The pages of a screen that loads; none for one that never does.
QStackedWidget* pagesFor(const ScreenScaffold::Names& names, QWidget* scaffold) {
    // An empty progress text means no stack; every member then checks m_pages for null before
    // using the stack or the progress page.
    return names.progress.isEmpty() ? nullptr : new QStackedWidget(scaffold);
}

} // namespace

// The initialisers depend on each other in the order the header declares the members: the stack
// exists before the progress page and the frame, which become its children. Without a stack, the
// frame's parent is the scaffold itself.
ScreenScaffold::ScreenScaffold(const Names& names, QWidget* header, QWidget* body, QWidget* parent)
    : QWidget(parent), m_pages(pagesFor(names, this)),
      m_progress(m_pages ? new ProgressState(names.progress, m_pages) : nullptr),
      m_frame(new QWidget(m_pages ? static_cast<QWidget*>(m_pages) : this)),
      m_lowerDivider(new Divider(m_frame)), m_footer(new QWidget(m_frame)),
      m_footerRow(new QHBoxLayout(m_footer)) {
    setAccessibleName(names.screen);
    m_footer->setObjectName(QStringLiteral("screenFooter"));
    m_footer->setAccessibleName(tr("%1 actions").arg(names.screen));
    header->setParent(m_frame);
    body->setParent(m_frame);
    QVBoxLayout* frame = tightColumn(m_frame);
    frame->addWidget(header);
    frame->addWidget(new Divider(m_frame));
    // Stretch 1 makes the body the only part that grows; the header, the dividers and the footer
    // keep their natural heights.
    frame->addWidget(body, 1);
    frame->addWidget(m_lowerDivider);
    frame->addWidget(m_footer);
    if (m_pages) {
        // The progress page is added first, and a QStackedWidget shows its first page, so a screen
        // that loads starts on the progress page until setLoading(false).
        m_pages->addWidget(m_progress);
        m_pages->addWidget(m_frame);
    }
    // The outer column holds whichever of the two is the top widget: the stack, or the frame
    // directly.
    tightColumn(this)->addWidget(m_pages ? static_cast<QWidget*>(m_pages) : m_frame);
}

void ScreenScaffold::setFooterShown(bool shown) {
    m_lowerDivider->setVisible(shown);
    m_footer->setVisible(shown);
}

void ScreenScaffold::setLoading(bool loading) {
    if (m_pages)
        m_pages->setCurrentWidget(loading ? m_progress : m_frame);
}

bool ScreenScaffold::isLoading() const {
    // Always false for a screen without a stack.
    return m_pages && m_pages->currentWidget() == m_progress;
}

} // namespace dustwick
