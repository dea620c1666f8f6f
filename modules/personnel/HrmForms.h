// Pieces the personnel forms share: putting a freshly read list row into
// the row being saved, showing the first problem of a save at its control,
// and the caption of an id for report variables.
#pragma once

#include "corekit/base/FieldProblem.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <initializer_list>

class QLabel;
class QWidget;

namespace ck {
class CodeLookupBox;
class Connection;
class DataSet;
class TBas200_01Form;
}

namespace hrm {

// Copies the first row of "select * from (<listSql>) X where <where>"
// into the current (editing) row of `row`, field by field.
void refreshRow(ck::DataSet &row, ck::Connection &db, const QString &listSql, const QString &where,
                const QVariantList &params);

// Shows the first of `problems` and moves the focus to its control (by
// field name); then ends the action (ck::abortAction). Nothing when empty.
void refuseOnProblems(const QList<ck::FieldProblem> &problems, const QHash<QString, QWidget *> &controls);

// The caption of `prefix` + three digits, for report variables
// ("HRM50001" and 2 give the text of "HRM50001002").
QString captionOf(const QString &prefix, int number);

// A report variable that names a caption: when `name` is one of
// `variables` (case ignored), `value` becomes the caption of `prefix` and
// its number.
struct CaptionVariable
{
    const char *name;
    int number;
};
void answerCaption(const QString &name, QVariant &value, const QString &prefix,
                   std::initializer_list<CaptionVariable> variables);

// Leaving a code box that may stay empty, while a row is edited: the row of
// the typed code (the box then shows its code as stored, `nameLabel` its
// name), or `textId` shown with the focus back in the box. False when the
// box may not be left. In browse mode nothing is checked.
bool leaveOptionalCodeBox(ck::TBas200_01Form &form, ck::CodeLookupBox *box, QLabel *nameLabel,
                          const QString &textId);

} // namespace hrm
