// SPDX-License-Identifier: MIT
#pragma once

#include <QModelIndex>
#include <QString>
#include <Qt>

// What a checklist model gives for each row, for ChecklistRowDelegate and
// ChecklistView. A row is either a section title or an item.
//
// A section title row: `isSectionRole` true, its title as Qt::DisplayRole,
// no flags (it is skipped by the keyboard and never ticked).
//
// An item row: enabled and user-checkable, with
// - Qt::DisplayRole (QString): the name, one line, truncated in the middle;
// - Qt::CheckStateRole (Qt::CheckState): its tick; the model's setData with
//   this role ticks or unticks it;
// - Qt::DecorationRole (QIcon): the item's file icon, drawn 22 × 22; or
//   `symbolRole` instead: a symbol in the secondary colour;
// - `detailRole` (QString): the second line (a folder, a description);
// - the optional roles below, invalid when they do not apply.
// Qt::AccessibleTextRole should be `accessibleText(index)`.
namespace dustwick::ChecklistRoles {

enum Role {
    isSectionRole = Qt::UserRole + 1, // bool
    symbolRole,                       // int, a dustwick::Symbol drawn in place of the icon
    detailRole,                       // QString
    sizeTextRole,     // QString: the formatted size, at the right in digits of equal width
    tagRole,          // QString: a capsule beside the name (a confidence)
    isNameMatchRole,  // bool: matched by the application's name: a question mark
    loadedAgentRole,  // QString: the label of the item's loaded launch agent: "active"
    isSystemItemRole, // bool: in the system's Library, removed through the helper: a shield
    revealPathRole,   // QString: the path the reveal button shows in the file manager
    // QString: why the item belongs to the application when the extended
    // rules added it (its rule's reason): the name's tooltip gives it, and
    // it explains the question mark in place of the match by name.
    reasonRole,
    // QString: the bytes of the item's path (`FilePath::escapedBytes`) when
    // another row's path differs from it only in Unicode normalization, so
    // that the two, which look alike, can be told apart: the name's tooltip
    // gives them below the path.
    pathBytesRole,
};

// What a screen reader says of the row at `index`: a section's title; an
// item's name, its folder (the detail), then its tag, size and marks, each
// when present, joined by ", ". An item with a reason says the reason where
// the others say that they were matched by the application's name.
QString accessibleText(const QModelIndex& index);

} // namespace dustwick::ChecklistRoles
