// What the requisition and purchase order entry dialogs share: their
// labelled rows, and telling the user why a save was refused, with the
// focus on the control (or line cell) that holds the problem.
#pragma once

#include "PurEntryRules.h"

#include <QtCore/QList>

#include <utility>

class QFormLayout;
class QLabel;
class QTableWidget;
class QWidget;

namespace pur {

// Adds `editor` to `form` under the caption of `labelId`, the label its
// buddy; a key field's label is marked.
QLabel *addEntryRow(QWidget *owner, QFormLayout *form, const QString &labelId, QWidget *editor, bool key = false);

// Where a dialog holds what a rule names: the header columns by control
// name, the line columns ("P510B_006" -> 6) by grid column.
struct EntryControls
{
    Doc doc;
    QList<std::pair<int, const char *>> header;
    int (*gridColumn)(int lineColumn);
};

// True when `result` was written; otherwise shows its first problem (a
// "must be filled in" or "already used" naming the field) or its refusal
// and focuses the control.
bool entrySaved(QWidget *dialog, QTableWidget *lines, const EntryControls &controls, const SaveResult &result);

} // namespace pur
