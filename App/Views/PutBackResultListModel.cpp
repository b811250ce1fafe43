// SPDX-License-Identifier: MIT
#include "App/Views/PutBackResultListModel.h"

#include "App/Desktop/Symbol.h"
#include "App/Desktop/Theme.h"
#include "App/State/PutBackState.h"
#include "App/Views/HomePath.h"
#include "App/Views/RemovalRowDelegate.h"

namespace dustwick {

namespace {

using Result = PutBackItem::Result;

// A copy of the last outcome's items, or an empty list when there is no outcome.
std::vector<PutBackItem> itemsOf(const PutBackState& state) {
    return state.outcome() ? state.outcome()->items : std::vector<PutBackItem>{};
}

// Result to icon; placeTaken, failed and any value outside the cases listed fall through to the
// warning triangle.
Symbol symbol(Result result) {
    switch (result) {
    case Result::putBack:
    case Result::wouldPutBack:
        return Symbol::checkmarkCircleFill;
    case Result::gone:
        return Symbol::checkmarkCircle;
    case Result::systemItem:
        return Symbol::shield;
    case Result::placeTaken:
    case Result::failed:
        break;
    }
    return Symbol::exclamationmarkTriangle;
}

// Result to colour role, grouped the same way as the icons, with danger as the fallthrough.
Theme::Role tone(Result result) {
    switch (result) {
    case Result::putBack:
    case Result::wouldPutBack:
        return Theme::Role::confirmation;
    case Result::gone:
        return Theme::Role::secondaryText;
    case Result::systemItem:
        return Theme::Role::caution;
    case Result::placeTaken:
    case Result::failed:
        break;
    }
    return Theme::Role::danger;
}

} // namespace

PutBackResultListModel::PutBackResultListModel(const PutBackState& state,
                                               std::filesystem::path home, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_home(std::move(home)), m_items(itemsOf(state)) {
    // Each new outcome replaces every row at once.
    connect(&state, &PutBackState::outcomeChanged, this, &PutBackResultListModel::reset);
}

void PutBackResultListModel::reset() {
    // The begin/end pair around the swap makes attached views drop the old rows before the new
    // ones are read.
    beginResetModel();
    m_items = itemsOf(m_state);
    endResetModel();
}

int PutBackResultListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QString PutBackResultListModel::resultText(const PutBackItem& item,
                                           const std::filesystem::path& home) {
    // The error text is used only by the failed case below.
    const QString why = item.error ? QString::fromStdString(*item.error) : QString();
    switch (item.result) {
    case Result::putBack:
        return tr("Put back");
    case Result::wouldPutBack:
        return tr("Can be put back");
    case Result::gone:
        return tr("Already gone from the Trash");
    case Result::placeTaken:
        // placeTaken names the item's original place, where something else now stands; systemItem
        // names where it sits in the Trash.
        return tr("Place taken: something else is at %1 now; nothing was overwritten")
            .arg(HomePath::abbreviated(item.item.path, home));
    case Result::systemItem:
        return tr("System item: in the Trash as %1; an administrator puts it back")
            .arg(HomePath::abbreviated(item.item.trashedPath, home));
    case Result::failed:
        break;
    }
    // failed, or any result without a case above: the error is added when there is one, e.g. "Not
    // put back: " followed by its text.
    return why.isEmpty() ? tr("Not put back") : tr("Not put back: %1").arg(why);
}

QVariant PutBackResultListModel::data(const QModelIndex& index, int role) const {
    // Guards against an index left over from before a reset.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PutBackItem& item = m_items[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return HomePath::abbreviated(item.item.path, m_home);
    case RemovalRowDelegate::detailRole:
    // The row's second line and its tooltip say the same thing.
    case Qt::ToolTipRole:
        return resultText(item, m_home);
    // Place and result in one string, e.g. "~/Library/Caches/x: Put back".
    case Qt::AccessibleTextRole:
        return HomePath::abbreviated(item.item.path, m_home) + QStringLiteral(": ") +
               resultText(item, m_home);
    case RemovalRowDelegate::symbolRole:
        // Symbol and Theme::Role go out as ints, to be read back by the delegate.
        return static_cast<int>(symbol(item.result));
    case RemovalRowDelegate::toneRole:
        return static_cast<int>(tone(item.result));
    default:
        return {};
    }
}

} // namespace dustwick
