// Piece work (PAY520) and the two pay queries: the good and damaged
// quantities an employee finished per work order, item and production
// process, priced with the routing rates (BOM110) of the item and process,
// and one employee's payroll results of a period (PAY550).
//
// Piece pay of a row: piece amount = good x rate per good piece, deduction
// = damaged x deduction per damaged piece, each product rounded to cents;
// total = piece amount - deduction. Computed here in ck::Money, never in SQL.
//
// A settled row (P520_008) is neither changed nor deleted ("UMS10000244"):
// it has been paid. Failures of the database throw ck::DbError.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"
#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace ck {
class Connection;
class Query;
}

namespace pay {

struct PieceWorkInput
{
    qint64 id = 0;              // P520_009; 0: a new row
    QString employeeCode;
    QDate date;                 // invalid: today
    QString workOrder;
    QString itemCode;
    QString processCode;
    QString goodText;           // quantities as typed
    QString damagedText;
};

struct PieceWorkSave
{
    // The first problem, its field P520_003 (work order), P520_006 (good
    // quantity), P520_007 (damaged quantity), P520_001 (employee), P520_004
    // (item), P520_005 (process).
    QList<ck::FieldProblem> problems;
    qint64 id = 0;
    bool ok() const { return problems.isEmpty(); }
};

// Checks in order, stopping at the first: no work order ("UMS10000241"),
// both quantities empty or 0 ("UMS10000242"), a quantity that is no number
// or below 0 ("PAY52001020"), no employee of the code ("UMS10000042"), no
// item ("UMS10000055"), no process ("UMS10000229"), no routing rate for the
// item and process ("UMS10000243"). Codes are bound and ignore case. Then
// inserts the row (not settled) or updates it; a settled or vanished row
// is refused ("UMS10000244", "CKD00001003").
PieceWorkSave savePieceWork(ck::Connection &db, const PieceWorkInput &input);
// The refusal's text id, empty when deleted: settled ("UMS10000244"), gone
// ("CKD00001003").
QString deletePieceWork(ck::Connection &db, qint64 id);
// The piece-work list: every PAY520 column with the employee's number and
// name (H150_002, H150_003), the item's (I150_002, I150_003) and the
// process's (B100_002, B100_003), of the employees of the user's
// departments ("DEP" scope); a condition may follow ("and ...").
ck::SqlFragment pieceWorkListQuery();
// "UMS10000244" for a settled row, "CKD00001003" when gone, else empty.
QString pieceWorkEditRefusal(ck::Connection &db, qint64 id);

struct PiecePay
{
    ck::Money amount;           // T100_001
    ck::Money deduction;        // T100_002
    ck::Money total;            // T100_003
};

PiecePay piecePay(double good, double damaged, ck::Money rate, ck::Money deductionRate);

// The piece-work rows of an employee (code, case ignored) completed from
// `start` to `end` (both whole days) that have a routing rate: P520_003,
// I150_002, I150_003, B100_002, B100_003, P520_006, P520_007, B110_004
// (rate), B110_003 (deduction per piece), by completion date. `scope`
// limits the employees (H150_005), empty for all. The settled flag does not
// matter.
ck::SqlFragment pieceWorkPayQuery(const QString &employeeCode, const QDate &start, const QDate &end,
                                  const ck::SqlFragment &scope = {});
// Declares on a query of pieceWorkPayQuery() the calculated amount fields
// T100_001 (piece amount), T100_002 (deduction) and T100_003 (total).
void declarePiecePayFields(ck::Query &query);

struct PayrollQuery
{
    QString employeeCode;       // case ignored
    int year = 0;
    int number = 0;             // period number of the year
    qint64 item = 0;            // 0: every item
    ck::SqlFragment scope;      // on H150_005; empty for all
};

// One employee's payroll results of a period: P550_001, C170_003,
// H150_002, H150_003, P150_003, P550_005, P550_006, in computation order.
ck::SqlFragment payrollQuery(const PayrollQuery &query);

} // namespace pay
