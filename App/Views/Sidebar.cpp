// SPDX-License-Identifier: MIT
#include "App/Views/Sidebar.h"

#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/State/AppState.h"
#include "App/Views/AppListModel.h"
#include "App/Views/AppRowDelegate.h"
#include "App/Views/ScreenRowDelegate.h"
#include "App/Views/SortButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace dustwick {

namespace {

// Items store their Screen as an int under this role; select() and showSelection() read it back.
constexpr int screenRole = Qt::UserRole + 1;

struct ScreenEntry {
    const char* title;
    Symbol symbol;
    Screen screen;
};

// The three screens, in the sidebar's order.
constexpr ScreenEntry screens[] = {
    {QT_TRANSLATE_NOOP("dustwick::Sidebar", "Developer caches"), Symbol::hammer, Screen::devCaches},
    {QT_TRANSLATE_NOOP("dustwick::Sidebar", "Orphaned leftovers"), Symbol::questionmarkFolder,
     Screen::orphans},
    {QT_TRANSLATE_NOOP("dustwick::Sidebar", "Startup items"), Symbol::power, Screen::startup},
};

// A list on the sidebar's background, without a frame.
QListView* makeList(QWidget* parent, const QString& name, const QString& accessibleName) {
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setBackgroundRole(QPalette::Window);
    list->viewport()->setBackgroundRole(QPalette::Window);
    list->setMouseTracking(true);
    return list;
}

} // namespace

// m_header stays null until makeHeader runs later in the constructor, because the header needs the
// sort buttons and the app list to exist first.
Sidebar::Sidebar(AppState& state, Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_state(state), m_search(new QLineEdit(this)),
      m_screens(new QStandardItemModel(this)),
      m_screenList(makeList(this, QStringLiteral("screenList"), tr("Screens"))),
      m_apps(new AppListModel(state, workspace, this)),
      m_appList(makeList(this, QStringLiteral("appList"), tr("Applications"))),
      m_byName(new SortButton(tr("Name"), this)), m_bySize(new SortButton(tr("Size"), this)),
      m_header(nullptr) {
    setObjectName(QStringLiteral("sidebar"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(tr("Search apps"));
    m_search->setAccessibleName(tr("Search apps"));
    m_search->addAction(Symbols::icon(Symbol::magnifyingglass), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    // Files dropped here go to the window, which selects a dropped application.
    m_search->setAcceptDrops(false);
    // Qt's own clear button is a grey picture that ignores the palette.
    if (auto* clear = m_search->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setIcon(Symbols::icon(Symbol::xmarkCircleFill));
    // A change is passed to the state only when the text differs from the query. showQuery checks
    // the same thing the other way round, so a change from either side stops after one round trip.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_state.query())
            m_state.setQuery(text);
    });
    connect(&m_state, &AppState::queryChanged, this, &Sidebar::showQuery);

    // tr looks up each literal that QT_TRANSLATE_NOOP marked, under the same "dustwick::Sidebar"
    // context.
    for (const ScreenEntry& entry : screens) {
        auto* item = new QStandardItem(Symbols::icon(entry.symbol), tr(entry.title));
        item->setData(static_cast<int>(entry.screen), screenRole);
        item->setEditable(false);
        m_screens->appendRow(item);
    }
    m_screenList->setModel(m_screens);
    m_screenList->setItemDelegate(new ScreenRowDelegate(m_screenList));
    m_screenList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height fits every screen row plus 4 pixels, so the list never scrolls: three 30-pixel
    // rows give 94.
    m_screenList->setFixedHeight(m_screenList->sizeHintForRow(0) * m_screens->rowCount() + 4);

    m_appList->setModel(m_apps);
    m_appList->setItemDelegate(new AppRowDelegate(m_appList));

    for (QListView* list : {m_screenList, m_appList}) {
        // The selection, not the current row: focus arriving by the keyboard
        // makes a row current without choosing it.
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list](const QItemSelection& selected) {
                    // An empty selection means the selection was cleared; that is not a choice, so
                    // the state keeps what it has.
                    if (!selected.indexes().isEmpty())
                        select(list, selected.indexes().constFirst());
                });
        // A click on the row already current selects it again after the
        // selection went elsewhere.
        connect(list, &QListView::clicked, this,
                [this, list](const QModelIndex& row) { select(list, row); });
        // The filter moves the focus between the two lists with the arrow keys.
        list->installEventFilter(this);
    }
    // The rows shown are set again whenever the state's selection changes, or the app model is
    // reset or re-sorted, because then the selected app's row number can change.
    connect(&m_state, &AppState::selectedBundleIDChanged, this, &Sidebar::showSelection);
    connect(m_apps, &QAbstractItemModel::modelReset, this, &Sidebar::showSelection);
    connect(m_apps, &QAbstractItemModel::layoutChanged, this, &Sidebar::showSelection);

    connect(m_byName, &QAbstractButton::clicked, this,
            [this] { m_state.selectSidebarSort(false); });
    connect(m_bySize, &QAbstractButton::clicked, this, [this] { m_state.selectSidebarSort(true); });
    connect(&m_state, &AppState::sidebarSortBySizeChanged, this, &Sidebar::showSort);
    connect(&m_state, &AppState::sidebarSortAscendingChanged, this, &Sidebar::showSort);
    m_byName->setObjectName(QStringLiteral("sortByNameButton"));
    m_bySize->setObjectName(QStringLiteral("sortBySizeButton"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 0, 10, 8);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    layout->addWidget(m_screenList);
    m_header = makeHeader();
    layout->addWidget(m_header);
    layout->addWidget(m_appList, 1);

    // Tab goes from the search field to the screens, then to the two sort buttons, then to the
    // applications.
    setTabOrder(m_search, m_screenList);
    setTabOrder(m_screenList, m_byName);
    setTabOrder(m_byName, m_bySize);
    setTabOrder(m_bySize, m_appList);

    // The widgets start out showing whatever the state already holds.
    showQuery();
    showSort();
    showSelection();
}

QWidget* Sidebar::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("applicationsHeader"));
    auto* title = new QLabel(tr("Applications"), header);
    QFont font = Theme::font(Theme::TextStyle::caption, this->font());
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setForegroundRole(QPalette::PlaceholderText);
    auto* row = new QHBoxLayout(header);
    // The header keeps 16 points free on its right, and 6 below; a
    // scroll bar's width is added while the list shows one, so that the
    // buttons stay above the sizes.
    row->setContentsMargins(16, 12, AppRowDelegate::trailingInset - 3, 6);
    row->setSpacing(2);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(m_byName);
    row->addWidget(m_bySize);
    // The scroll bar sends its Show and Hide events to eventFilter, which widens or narrows the
    // header's right margin to match.
    m_appList->verticalScrollBar()->installEventFilter(this);
    return header;
}

void Sidebar::showQuery() {
    if (m_search->text() != m_state.query())
        m_search->setText(m_state.query());
}

// Each sort button gets two things: whether it is the active key, and the direction that both keys
// share.
void Sidebar::showSort() {
    const bool bySize = m_state.sidebarSortBySize();
    const bool ascending = m_state.sidebarSortAscending();
    m_byName->setSort(!bySize, ascending);
    m_bySize->setSort(bySize, ascending);
}

void Sidebar::showSelection() {
    // While this flag is set, select() ignores the selection changes that this method itself
    // causes, so setting the lists never writes back into the state.
    m_isShowingSelection = true;
    const Selection& selection = m_state.selection().selection();
    int screenRow = -1;
    int appRow = -1;
    // At most one list gets a row: when a screen is chosen, say the second one, screenRow becomes
    // 1 and the app list is cleared; when an app is chosen, the reverse happens.
    if (const auto* screen = std::get_if<Screen>(&selection)) {
        for (int row = 0; row < m_screens->rowCount(); ++row) {
            if (m_screens->item(row)->data(screenRole).toInt() == static_cast<int>(*screen))
                screenRow = row;
        }
    } else if (const std::string* bundleID = selectedBundleID(selection)) {
        // A negative row (which rowOf may return) clears the app list in `show` below.
        appRow = m_apps->rowOf(*bundleID);
    }
    const auto show = [](QListView* list, int row) {
        if (row < 0) {
            list->selectionModel()->clear();
            return;
        }
        const QModelIndex index = list->model()->index(row, 0);
        // ClearAndSelect makes the row both current and the only selected one, and scrollTo brings
        // it into view.
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        list->scrollTo(index);
    };
    show(m_screenList, screenRow);
    show(m_appList, appRow);
    m_isShowingSelection = false;
}

void Sidebar::select(QListView* list, const QModelIndex& row) {
    // Selection changes made by showSelection, and clicks that hit no row, are ignored.
    if (m_isShowingSelection || !row.isValid())
        return;
    // The screen is read back from its int role, and the app from its bundle identifier, and the
    // chosen one is passed to the state.
    if (list == m_screenList)
        m_state.select(static_cast<Screen>(row.data(screenRole).toInt()));
    else
        m_state.select(BundleID{row.data(AppListModel::bundleIDRole).toString().toStdString()});
}

bool Sidebar::eventFilter(QObject* watched, QEvent* event) {
    // The right margin is trailingInset − 3, plus the scroll bar's width while the bar is shown,
    // so the sort buttons stay above the size column.
    if (watched == m_appList->verticalScrollBar() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        QMargins margins = m_header->layout()->contentsMargins();
        margins.setRight(AppRowDelegate::trailingInset - 3 +
                         (event->type() == QEvent::Show
                              ? m_appList->verticalScrollBar()->sizeHint().width()
                              : 0));
        m_header->layout()->setContentsMargins(margins);
    }
    // Every event other than a key press goes on unchanged.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Returning true consumes the key. When the target row does not exist (for example an empty
    // app list), it returns false and the list handles the key as usual. In single-selection mode,
    // setCurrentIndex also selects the row, so the state follows through selectionChanged.
    const auto cross = [this](QListView* to, int row) {
        if (row < 0 || row >= to->model()->rowCount())
            return false;
        to->setFocus(Qt::OtherFocusReason);
        to->setCurrentIndex(to->model()->index(row, 0));
        return true;
    };
    // Down on the last screen row moves to the first app, and Up on the first app moves back to
    // the last screen, so the arrow keys move through both lists as if they were one.
    if (watched == m_screenList && key->key() == Qt::Key_Down &&
        m_screenList->currentIndex().row() == m_screens->rowCount() - 1)
        return cross(m_appList, 0);
    if (watched == m_appList && key->key() == Qt::Key_Up && m_appList->currentIndex().row() == 0)
        return cross(m_screenList, m_screens->rowCount() - 1);
    return QWidget::eventFilter(watched, event);
}

} // namespace dustwick
