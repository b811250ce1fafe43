// SPDX-License-Identifier: MIT
#include "App/Views/ChecklistRoles.h"

#include <QCoreApplication>
#include <QStringList>

namespace dustwick::ChecklistRoles {

QString accessibleText(const QModelIndex& index) {
    const QString name = index.data(Qt::DisplayRole).toString();
    if (index.data(isSectionRole).toBool())
        return name;
    // The detail is always added; an empty one is dropped at the end with the other empty parts.
    QStringList parts{name, index.data(detailRole).toString()};
    const auto add = [&](int role) {
        const QString text = index.data(role).toString();
        if (!text.isEmpty())
            parts << text;
    };
    // Marks are translated under the namespace's context, so their translations are found there.
    const auto mark = [&](int role, const char* text) {
        if (index.data(role).toBool())
            parts << QCoreApplication::translate("dustwick::ChecklistRoles", text);
    };
    add(tagRole);
    add(sizeTextRole);
    // An added item was not matched by name, whatever its confidence: its
    // reason says what tied it.
    const QString reason = index.data(reasonRole).toString();
    if (reason.isEmpty())
        mark(isNameMatchRole, "matched by app name");
    else
        parts << reason;
    // Any valid label is spoken as the same phrase; the label itself is not read.
    if (index.data(loadedAgentRole).isValid())
        parts << QCoreApplication::translate("dustwick::ChecklistRoles", "launch agent loaded");
    mark(isSystemItemRole, "system item");
    // Dropping empty parts keeps an empty detail or tag from leaving ", ," in what is spoken.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

} // namespace dustwick::ChecklistRoles
