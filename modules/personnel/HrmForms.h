// Pieces the personnel forms share: putting a freshly read list row into
// the row being saved, showing the first problem of a save at its control,
// and the caption of an id for report variables.
#pragma once

#include "corekit/base/FieldProblem.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QWidget;

namespace ck {
class Connection;
class DataSet;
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

} // namespace hrm
