// CrossTable: a pivot of a grouped query into a data set. The rows are the
// distinct values of the row fields; each distinct value of the column
// field becomes a column named by that value (its text), holding the sum of
// the value field; "TotalSum" holds the row's total. Sums are exact (added
// as ck::Money); a cell without rows is NULL.
//
// Tables and field names come from the calling code and must be plain names
// (std::logic_error otherwise); the condition carries its values bound.
// Failures of the database throw ck::DbError.
#pragma once

#include "corekit/base/Dialect.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ck {

class Connection;
class DataSet;

inline const QString kCrossTotalField = QStringLiteral("TotalSum");

struct CrossTableSpec
{
    QStringList tables;          // joined by the condition
    QStringList rowFields;       // the row fields, in the result under their own names
    QString valueField;          // summed
    QString columnField;         // its distinct values become the columns, ascending
    SqlFragment condition;       // joins and restrictions, without "where"; empty: none
    QString orderField;          // the rows' order; empty: the row fields
};

// Redefines `out` (row fields, one amount column per column value, then
// "TotalSum"; value columns formatted ",0.00;-,0.00") and fills it. The
// column values of the result, in column order, are returned.
QStringList CrossTable(Connection &db, DataSet &out, const CrossTableSpec &spec);

} // namespace ck
