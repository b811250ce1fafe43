// SPDX-License-Identifier: MIT
#include "App/Views/DetailView.h"

#include "App/Desktop/QtPath.h"
#include "App/State/AppState.h"
#include "App/Views/BusyIndicator.h"
#include "App/Views/ChecklistView.h"
#include "App/Views/CommandChip.h"
#include "App/Views/DetailChecklistModel.h"
#include "App/Views/HelperRegistration.h"
#include "App/Views/MoveToTrashButton.h"
#include "App/Views/Notice.h"
#include "App/Views/PutBackNotice.h"
#include "App/Views/ScreenScaffold.h"
#include "App/Views/SegmentedControl.h"
#include "App/Views/SelectionSummary.h"
#include "App/Views/SymbolButton.h"
#include "App/Views/TrashConfirmation.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace dustwick {

namespace {

// Room above the notices after the identifier, which set them apart.
constexpr int noticeGap = 4;

// A status outside the four cases falls through to "unknown".
QString statusText(HelperStatus status) {
    switch (status) {
    case HelperStatus::notRegistered:
        return DetailView::tr("not registered");
    case HelperStatus::requiresApproval:
        return DetailView::tr("waiting for approval in System Settings");
    case HelperStatus::notFound:
        return DetailView::tr("not found");
    case HelperStatus::enabled:
        return DetailView::tr("enabled");
    }
    return DetailView::tr("unknown");
}

// Plain text format keeps names and versions from being read as rich text. The font is derived
// from the parent's font in the given style.
QLabel* label(const QString& name, Theme::TextStyle style, QWidget* parent) {
    auto* made = new QLabel(parent);
    made->setObjectName(name);
    made->setFont(Theme::font(style, parent->font()));
    made->setTextFormat(Qt::PlainText);
    return made;
}

} // namespace

// The view owns its checklist model as a Qt child. The four connected signals all lead to
// `showScan`, which rereads the whole state, and the final call shows whatever the state holds at
// construction.
DetailView::DetailView(AppState& state, Workspace& workspace, Clock& clock, QWidget* parent)
    : QWidget(parent), m_state(state), m_workspace(workspace), m_clock(clock),
      m_model(new DetailChecklistModel(state, workspace, this)) {
    m_checklist = new ChecklistView(workspace, this);
    m_checklist->setObjectName(QStringLiteral("checklist"));
    m_checklist->setAccessibleName(tr("Items to move to the Trash"));
    m_checklist->setModel(m_model);
    auto* scaffold = new ScreenScaffold({tr("App details")}, makeHeader(), m_checklist, this);
    fillFooter(*scaffold);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // Each of these changes something shown: running identifiers drive the running notice and the
    // Move button, removal drives the busy indicator and the rescan button, and the helper's
    // status drives the helper notice.
    connect(&m_state, &AppState::scanChanged, this, &DetailView::showScan);
    connect(&m_state, &AppState::runningBundleIDsChanged, this, &DetailView::showScan);
    connect(&m_state, &AppState::isRemovingChanged, this, &DetailView::showScan);
    connect(m_state.helper(), &HelperClient::statusChanged, this, &DetailView::showScan);
    showScan();
}

QWidget* DetailView::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("detailHeader"));
    m_name = label(QStringLiteral("appNameLabel"), Theme::TextStyle::heading, header);
    m_version = label(QStringLiteral("versionLabel"), Theme::TextStyle::body, header);
    m_version->setForegroundRole(QPalette::PlaceholderText);
    m_rescan = new SymbolButton(Symbol::arrowClockwise, Theme::Role::primaryText,
                                tr("Refresh the app and its associated files"), header);
    m_rescan->setObjectName(QStringLiteral("rescanButton"));
    connect(m_rescan, &QToolButton::clicked, this, [this] { m_state.scanSelectedApp(); });

    // The checklist grouped by confidence (0) or by size (1).
    m_order = new SegmentedControl({tr("Confidence"), tr("Size")}, header);
    m_order->setAccessibleName(tr("Order"));
    m_order->segment(0)->setObjectName(QStringLiteral("confidenceSegment"));
    m_order->segment(1)->setObjectName(QStringLiteral("sizeSegment"));
    connect(m_order, &SegmentedControl::currentChanged, this,
            [this](int index) { setSortBySize(index == 1); });

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_name);
    titleRow->addWidget(m_version);
    titleRow->addWidget(m_rescan);
    titleRow->addStretch();
    titleRow->addWidget(m_order);

    m_bundleID = label(QStringLiteral("bundleIDLabel"), Theme::TextStyle::callout, header);
    m_bundleID->setForegroundRole(QPalette::PlaceholderText);
    m_bundleID->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_unreadable =
        new Notice(Symbol::exclamationmarkTriangle, Theme::Role::caution,
                   tr("Some locations couldn’t be read. Sizes shown are a minimum."), header);
    m_unreadable->setObjectName(QStringLiteral("unreadableNotice"));
    m_running = new Notice(Symbol::exclamationmarkTriangle, Theme::Role::caution,
                           tr("This app is running. Quit it before uninstalling."), header);
    m_running->setObjectName(QStringLiteral("runningNotice"));
    m_chatHistory = new Notice(
        Symbol::bubbleLeftAndExclamationmarkBubbleRight, Theme::Role::danger,
        tr("This app keeps chat history on this Mac. Its data folders start unselected — back "
           "them up first if you may ever need them."),
        header);
    m_chatHistory->setObjectName(QStringLiteral("chatHistoryNotice"));
    m_homebrew =
        new Notice(Symbol::shippingbox, Theme::Role::secondaryText,
                   tr("Installed via Homebrew — after removal, clear its records:"), header);
    m_homebrew->setObjectName(QStringLiteral("homebrewNotice"));
    m_helper = new Notice(Symbol::shield, Theme::Role::secondaryText, QString(), header);
    m_helper->setObjectName(QStringLiteral("helperNotice"));
    // The Enable button is a child of the helper notice and is shown only while the helper is not
    // enabled.
    m_enableHelper = new QPushButton(tr("Enable…"), m_helper);
    m_enableHelper->setObjectName(QStringLiteral("helperEnableButton"));
    m_enableHelper->setAutoDefault(false);
    m_helper->addAccessory(m_enableHelper);
    connect(m_enableHelper, &QPushButton::clicked, this,
            [this] { HelperRegistration::enable(&m_state); });
    // Shown after a removal that left the application in place.
    Notice* putBack = new PutBackNotice(m_state, header);
    // `m_unreadable` is left out here, so it gets no extra room above it.
    for (Notice* notice : {m_running, m_chatHistory, m_homebrew, m_helper, putBack})
        notice->setContentsMargins(0, noticeGap, 0, 0);

    auto* column = new QVBoxLayout(header);
    column->setSpacing(4);
    column->addLayout(titleRow);
    column->addWidget(m_bundleID);
    for (Notice* notice : {m_unreadable, m_running, m_chatHistory, m_homebrew, m_helper, putBack})
        column->addWidget(notice);
    return header;
}

void DetailView::fillFooter(ScreenScaffold& scaffold) {
    QWidget* footer = scaffold.footerWidget();
    m_recommended = new QCheckBox(tr("Recommended"), footer);
    m_recommended->setObjectName(QStringLiteral("recommendedCheckBox"));
    m_recommended->setToolTip(
        tr("The app and every confidently matched leftover — the same set that starts "
           "selected."));
    m_all = new QCheckBox(tr("All"), footer);
    m_all->setObjectName(QStringLiteral("allCheckBox"));
    m_all->setToolTip(
        tr("Everything, including loosely matched items — review those before removing."));
    // `clicked` fires only on a user's click, not on the `setChecked` calls in `showScan`, so
    // showing the state never writes it back.
    connect(m_recommended, &QCheckBox::clicked, this,
            [this](bool on) { m_state.selection().setConfidentSetSelected(on); });
    connect(m_all, &QCheckBox::clicked, this,
            [this](bool on) { m_state.selection().setEverythingSelected(on); });
    m_summary = SelectionSummary::label(footer);
    m_removing = new BusyIndicator(footer);
    m_removing->setObjectName(QStringLiteral("removingIndicator"));
    m_removing->setAccessibleName(tr("Moving to the Trash"));
    m_removing->setFixedSize(16, 16);
    m_moveToTrash = new MoveToTrashButton(footer);
    connect(m_moveToTrash, &QPushButton::clicked, this, &DetailView::confirm);

    QHBoxLayout& row = scaffold.footer();
    row.addWidget(m_recommended);
    row.addWidget(m_all);
    row.addSpacing(8);
    row.addWidget(m_summary);
    row.addStretch();
    auto* action = new QHBoxLayout;
    action->setSpacing(4);
    action->addWidget(m_removing);
    action->addWidget(m_moveToTrash);
    row.addLayout(action);
}

bool DetailView::sortsBySize() const {
    return m_model->sortsBySize();
}

// Keeps the model and the segmented control in step whether the order comes from the control or
// from `startAfresh`.
void DetailView::setSortBySize(bool bySize) {
    m_model->setSortBySize(bySize);
    m_order->setCurrent(bySize ? 1 : 0);
}

// Puts the order back to confidence and rejects any open confirmation. It then replaces the
// command chip with a new one for the scan's cask token, if there is one, and reorders the tabs
// because the chip's copy button joins the chain.
void DetailView::startAfresh() {
    setSortBySize(false);
    if (m_confirmation)
        m_confirmation->reject();
    // The command chip shows one command for its life: each scan gets its
    // own, idle.
    delete m_command;
    m_command = nullptr;
    // Dereferences `scan()` without a check, so this must only run while the state holds a scan,
    // as `showScan` ensures.
    if (const auto& token = m_state.scan()->caskToken) {
        m_command = new CommandChip(QStringLiteral("brew uninstall --cask ") +
                                        QString::fromStdString(*token),
                                    m_workspace, m_clock, m_homebrew);
        m_command->setObjectName(QStringLiteral("homebrewCommand"));
        m_homebrew->addAccessory(m_command);
    }
    orderTabs();
}

void DetailView::showScan() {
    const std::optional<ScanResult>& scan = m_state.scan();
    // Clearing `m_hasScan` makes the next scan count as new. The labels keep their old text
    // because the detail area shows another page meanwhile.
    if (!scan) {
        m_hasScan = false;
        if (m_confirmation)
            m_confirmation->reject();
        return;
    }
    // `startAfresh` runs only on the step from no scan to a scan; a scan replaced directly by
    // another keeps the current order and chip.
    if (!m_hasScan) {
        m_hasScan = true;
        startAfresh();
    }
    const InstalledApp& app = scan->app;
    m_name->setText(QString::fromStdString(app.name));
    m_version->setText(app.version ? QString::fromStdString(*app.version) : QString());
    m_version->setVisible(app.version.has_value());
    m_bundleID->setText(QString::fromStdString(app.bundleID));

    // An incomplete footprint shows the notice, with each unreadable path on its own line in the
    // tooltip. It also tells the summary that the sizes are a minimum.
    const bool isIncomplete = scan->footprint().isIncomplete();
    m_unreadable->setVisible(isIncomplete);
    QStringList unreadable;
    for (const std::filesystem::path& url : scan->unreadableURLs)
        unreadable << QtPath::text(url);
    m_unreadable->setToolTip(unreadable.join(QLatin1Char('\n')));
    m_running->setVisible(m_state.runningBundleIDs().contains(app.bundleID));
    m_chatHistory->setVisible(scan->holdsChatHistory);
    m_homebrew->setVisible(scan->caskToken.has_value());

    m_helper->setVisible(m_state.selection().hasSystemItems());
    const HelperStatus status = m_state.helper()->status();
    // For example, with the status `requiresApproval` the text reads "System-level items need the
    // Dustwick helper (waiting for approval in System Settings)."
    m_helper->setText(status == HelperStatus::enabled
                          ? tr("System-level items are removed through the Dustwick helper.")
                          : tr("System-level items need the Dustwick helper (") +
                                statusText(status) + tr(")."));
    m_enableHelper->setVisible(status != HelperStatus::enabled);

    m_recommended->setChecked(scan->isConfidentSetSelected());
    m_all->setChecked(scan->isEverythingSelected());
    const auto count = static_cast<std::int64_t>(scan->selectedCount());
    m_summary->setText(SelectionSummary::text(count, scan->selectedSize(), isIncomplete));
    const bool isRemoving = m_state.isRemoving();
    m_removing->setVisible(isRemoving);
    m_rescan->setEnabled(!isRemoving);
    // Move is enabled only when no removal is running, at least one item is ticked, and the state
    // doesn't refuse because the bundle is running.
    m_moveToTrash->setEnabled(!isRemoving && count > 0 && !m_state.refusesRunningBundle());
}

// Asks with the count and size ticked at this moment. `m_confirmation` is handed to `ask`, so
// `startAfresh` and `showScan` can reject it; as a `QPointer`, it is null once that dialog is
// destroyed. The removal runs only from the callback.
void DetailView::confirm() {
    const std::optional<ScanResult>& scan = m_state.scan();
    if (!scan)
        return;
    const SelectionSummary::Total ticked{static_cast<std::int64_t>(scan->selectedCount()),
                                         scan->selectedSize()};
    TrashConfirmation::ask(
        m_confirmation, ticked, scan->footprint().isIncomplete(),
        tr("Move %1 items (%2) to the Trash?"),
        tr("Nothing is deleted permanently. You can restore items from the Trash."), window(),
        [this] { m_state.removeSelected(); });
}

// Builds the tab chain in order: rescan, the two order segments, the chip's copy button if one is
// found, then Enable, the checklist, the two presets and Move. Each neighbouring pair is linked,
// so without a chip the eight widgets take seven `setTabOrder` calls.
void DetailView::orderTabs() {
    std::vector<QWidget*> chain{m_rescan, m_order->segment(0), m_order->segment(1)};
    if (m_command) {
        if (auto* copy = m_command->findChild<QWidget*>(QStringLiteral("copyCommandButton")))
            chain.push_back(copy);
    }
    for (QWidget* widget :
         {static_cast<QWidget*>(m_enableHelper), static_cast<QWidget*>(m_checklist),
          static_cast<QWidget*>(m_recommended), static_cast<QWidget*>(m_all),
          static_cast<QWidget*>(m_moveToTrash)})
        chain.push_back(widget);
    for (std::size_t next = 1; next < chain.size(); ++next)
        setTabOrder(chain[next - 1], chain[next]);
}

} // namespace dustwick
