// SPDX-License-Identifier: MIT
#include "App/Views/StartupItemsView.h"

#include "App/Desktop/Theme.h"
#include "App/State/AppState.h"
#include "App/Views/Divider.h"
#include "App/Views/EmptyState.h"
#include "App/Views/HelperRegistration.h"
#include "App/Views/ProgressState.h"
#include "App/Views/ScreenHeader.h"
#include "App/Views/StartupItemDelegate.h"
#include "App/Views/StartupItemListModel.h"
#include "App/Views/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace dustwick {

namespace {

// Registers the daemon and, when that leaves it enabled, reads the list.
// Holds no view (see HelperRegistration). The status read inside
// registration may already have started the read (the screen follows the
// status); then no second one is started.
QCoro::Task<> enableAndRead(QPointer<AppState> state, QPointer<QPushButton> button) {
    // The button stays disabled while registration runs, so further clicks cannot start another.
    button->setEnabled(false);
    const bool enabled = co_await HelperRegistration::enable(state);
    // Checked after the await, because the button may have been destroyed meanwhile; its QPointer
    // then reads null.
    if (button)
        button->setEnabled(true);
    // A read starts only if registration ended enabled, the state still exists and no scan is
    // running. A read already started by the status change therefore is not repeated.
    if (enabled && state && !state->isScanning())
        co_await state->loadBackgroundItems();
}

} // namespace

StartupItemsView::StartupItemsView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(new StartupItemListModel(state, this)),
      m_pages(new QStackedWidget(this)),
      m_needsHelper(new EmptyState(
          Symbol::shield, tr("Reading this list needs the Dustwick helper"),
          tr("The list of startup items is readable only with elevated access. Enabling opens "
             "System Settings › Login Items: turn on Dustwick under “Allow in the Background”. "
             "That switch approves the helper — it does not launch Dustwick at login."),
          m_pages)),
      m_enable(m_needsHelper->addButton(tr("Enable…"), QStringLiteral("enableHelperButton"))),
      m_unreadable(new EmptyState(Symbol::exclamationmarkTriangle,
                                  tr("Startup items could not be read"),
                                  tr("The Dustwick helper is enabled but did not give the list "
                                     "of startup items."),
                                  m_pages)),
      m_reading(new ProgressState(tr("Reading startup items…"), m_pages)),
      m_nothingLeftBehind(
          new EmptyState(Symbol::checkmarkCircle, tr("Nothing left behind"), QString(), m_pages)) {
    // Built before the loop below, so the list page joins the stack last. The first page added,
    // the helper offer, is current until showContent picks one.
    m_items = makeListPage();
    // Each page and button gets an object name, so it can be found with findChild.
    m_needsHelper->setObjectName(QStringLiteral("needsHelperState"));
    m_unreadable->setObjectName(QStringLiteral("unreadableState"));
    m_reading->setObjectName(QStringLiteral("readingState"));
    m_nothingLeftBehind->setObjectName(QStringLiteral("nothingLeftBehindState"));
    for (QWidget* page : {static_cast<QWidget*>(m_needsHelper), static_cast<QWidget*>(m_unreadable),
                          m_reading, static_cast<QWidget*>(m_nothingLeftBehind), m_items})
        m_pages->addWidget(page);

    // Guarded pointers are passed so the coroutine can notice the state or the button going away
    // while it waits.
    connect(m_enable, &QPushButton::clicked, this,
            [this] { enableAndRead(&m_state, QPointer<QPushButton>(m_enable)); });
    QPushButton* tryAgain =
        m_unreadable->addButton(tr("Try Again"), QStringLiteral("tryAgainButton"));
    // Try Again goes straight to read, which does nothing while a scan is running.
    connect(tryAgain, &QPushButton::clicked, this, &StartupItemsView::read);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenHeader(tr("Startup items"),
                                       tr("Login items and background services registered by "
                                          "apps that are no longer installed."),
                                       this));
    layout->addWidget(new Divider(this));
    layout->addWidget(m_pages, 1);

    // Any of these three state changes picks the page again, so the screen follows reads started
    // from anywhere.
    for (const auto changed :
         {&AppState::staleBackgroundItemsChanged, &AppState::backgroundItemsTotalChanged,
          &AppState::backgroundItemsUnreadableChanged})
        connect(&m_state, changed, this, &StartupItemsView::showContent);
    // A status change can also start a read; see helperStatusChanged.
    connect(m_state.helper(), &HelperClient::statusChanged, this,
            &StartupItemsView::helperStatusChanged);
    // Picks the first page, so the screen is right before any signal arrives.
    showContent();
}

QWidget* StartupItemsView::makeListPage() {
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("itemsState"));
    m_list = new QListView(page);
    m_list->setObjectName(QStringLiteral("startupItemList"));
    m_list->setAccessibleName(tr("Startup items"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Every row has one height, so the view can size one row instead of measuring each.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking delivers mouse moves with no button pressed, so the rows see hovering.
    m_list->setMouseTracking(true);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new StartupItemDelegate(m_list));

    auto* symbol = new SymbolLabel(Symbol::infoCircle, Theme::Role::secondaryText, 16, page);
    m_footerText = new QLabel(page);
    m_footerText->setObjectName(QStringLiteral("startupFooterText"));
    m_footerText->setFont(Theme::font(Theme::TextStyle::caption, font()));
    m_footerText->setForegroundRole(QPalette::PlaceholderText);
    // Plain text, so the footer's assembled sentence is never parsed as rich text.
    m_footerText->setTextFormat(Qt::PlainText);
    m_footerText->setWordWrap(true);
    auto* settings = new QPushButton(tr("Open System Settings"), page);
    settings->setObjectName(QStringLiteral("openSystemSettingsButton"));
    // Opens the Login Items pane, where the items' switches are.
    connect(settings, &QPushButton::clicked, this,
            [this] { m_state.helper()->openLoginItemsSettings(); });

    // The footer takes the style's margins, as the other screens' do.
    auto* footerWidget = new QWidget(page);
    auto* footer = new QHBoxLayout(footerWidget);
    footer->setSpacing(8);
    footer->addWidget(symbol, 0, Qt::AlignVCenter);
    footer->addWidget(m_footerText, 1);
    footer->addWidget(settings, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(new Divider(page));
    layout->addWidget(footerWidget);
    return page;
}

void StartupItemsView::showContent() {
    const auto& items = m_state.staleBackgroundItems();
    const qint64 total = m_state.backgroundItemsTotal();
    // The order of the tests is the page priority. A helper that is not enabled wins even over the
    // unreadable flag or a held list. No list at all means the read is still running, while an
    // empty list means nothing is stale.
    if (m_state.helper()->status() != HelperStatus::enabled)
        m_content = Content::needsHelper;
    else if (m_state.backgroundItemsUnreadable())
        m_content = Content::unreadable;
    else if (!items)
        m_content = Content::reading;
    else if (items->empty())
        m_content = Content::nothingLeftBehind;
    else
        m_content = Content::items;

    switch (m_content) {
    case Content::needsHelper:
        m_pages->setCurrentWidget(m_needsHelper);
        break;
    case Content::unreadable:
        m_pages->setCurrentWidget(m_unreadable);
        break;
    case Content::reading:
        m_pages->setCurrentWidget(m_reading);
        break;
    case Content::nothingLeftBehind:
        m_nothingLeftBehind->setDescription(
            tr("All %1 startup items belong to installed apps.").arg(total));
        m_pages->setCurrentWidget(m_nothingLeftBehind);
        break;
    case Content::items:
        // Assembled as it stands, numbers in plain decimals: this text is not
        // translated.
        m_footerText->setText(QString::number(items->size()) + QStringLiteral(" of ") +
                              QString::number(total) + QStringLiteral(" items. Harmless — ") +
                              QStringLiteral("nothing behind them can launch, and macOS offers "
                                             "no way to ") +
                              QStringLiteral("remove the entries. Their switches are in System "
                                             "Settings."));
        m_pages->setCurrentWidget(m_items);
        break;
    }
}

void StartupItemsView::helperStatusChanged() {
    // The page is refreshed first. A read then starts only if the helper is enabled, the startup
    // screen is selected and no list is held, so a list already held is not read again.
    showContent();
    if (m_state.helper()->status() == HelperStatus::enabled &&
        isScreen(m_state.selection().selection(), Screen::startup) &&
        !m_state.staleBackgroundItems())
        read();
}

void StartupItemsView::read() {
    // A scan already running is left alone. Its result reaches the screen through the state's
    // signals connected in the constructor.
    if (!m_state.isScanning())
        m_state.loadBackgroundItems();
}

} // namespace dustwick
