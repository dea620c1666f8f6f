// Stock taking apart from any window: plans with their count cards
// (INV600A/B), count reports (INV610A/B) and their approval into
// stock-taking adjustment documents (type 14 in INV500A/B, left unposted).
//
// Every write here runs in one transaction: a generation writes all its
// plans or none, a report save rewrites header and lines together, and an
// approval or withdrawal over a range of reports changes every report of it
// or nothing. Database failures throw ck::DbError after the rollback.
#pragma once

#include "InvDocuments.h"

#include "corekit/base/Money.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace inv {

// Asks the user for a document number when its numbering rule is manual:
// `proposed` prefills the box, `problem` is the text id of why the last
// answer was refused (empty on the first ask). nullopt cancels the run.
using NumberPrompt = std::function<std::optional<QString>(const QString &proposed, const QString &problem)>;

// --- plan generator -------------------------------------------------------------
struct PlanRanges
{
    QString fromWarehouse, toWarehouse, fromLocation, toLocation, fromClass, toClass, fromItem, toItem;
};
// The lower-bound field of the first range whose upper bound is below its
// filled lower bound (ordinal text order; an empty upper bound is below
// any text): "edtFromWhsID", "edtFromLocID", "edtFromItemClass",
// "edtFromItemID". Empty when every range is usable.
QString planRangeError(const PlanRanges &ranges);

struct StockRow
{
    qint64 warehouse = 0, location = 0, item = 0;
    ck::Money quantity;
};
// The on-hand rows in the ranges (a range with an empty lower bound is
// ignored), ordered by warehouse. Stock without a location and items
// without a class are included unless a location or class range asks for a
// code.
QList<StockRow> selectStockForPlans(ck::Connection &db, const PlanRanges &ranges);
// The on-hand rows whose item's count cycle has run out at `now`.
QList<StockRow> selectDueStock(ck::Connection &db, const QDateTime &now);
// Whether an item last counted on `last` with a cycle of `length` days
// (unit 1) or calendar months (unit 2, clamped to the month's end) is due
// at `now`. Without a length or unit: never; without a last date: due.
bool countDue(const QDateTime &last, int length, int unit, const QDateTime &now);

struct GenerateResult
{
    QString textId;       // empty when plans were written
    QStringList plans;    // their numbers, one per warehouse in order
    bool ok() const { return textId.isEmpty(); }
};
// One plan per warehouse, cards numbered from 1, all or nothing. Refusals:
// kNothingToCount; kCancelled when the user cancels a manual number.
GenerateResult generatePlans(ck::Connection &db, const QList<StockRow> &rows, const Worker &who,
                             const NumberPrompt &askNumber);

// --- plans and count sheets ------------------------------------------------------
// Why plan `number` may not be changed (state 1 or 2) or deleted (finished,
// or named by a count report); empty when it may. kDocumentGone when gone.
QString planEditRefusal(ck::Connection &db, const QString &number);
QString planDeleteRefusal(ck::Connection &db, const QString &number);
// Deletes the plan with its cards in one transaction, the guards tested
// inside it.
Result deletePlan(ck::Connection &db, const QString &number);
// Before its count sheets are shown: the plan's book quantities from
// on-hand stock (0 where no stock row is left), only while the plan is
// new or printed; finished plans are refused (UMS10000515).
Result refreshBookQuantities(ck::Connection &db, const QString &number);
// After a real print (never a preview): the cards marked printed, the plan
// in state 1 with its actual start `printedAt`; refused once finished.
Result UpdatePrintData(ck::Connection &db, const QString &number, const QDateTime &printedAt);

// --- plan editor -----------------------------------------------------------------
struct PlanCard
{
    int no = 0;                 // card number
    qint64 item = 0;
    qint64 location = 0;        // 0: none
    ck::Money quantity;         // book quantity
    bool printed = false, counted = false;
};

struct PlanInput
{
    QString key;                // the stored plan; empty for a new one
    QString number;             // typed number of a new plan when numbering is manual
    QString name;
    QString warehouseCode;
    QDate from, to;             // planned start and finish
    QString remark;
    QList<PlanCard> cards;
};

// Checks the plan (name, warehouse, planned dates compared by whole day,
// cards) and every card against the on-hand rows of the plan's warehouse
// (item, and location when the card has one), then writes header and cards
// in one transaction. A stored plan is changed only while new (state 0).
SaveResult savePlan(ck::Connection &db, const PlanInput &in, const Worker &who);

// The rows of the multi-select card pickers, by mode: "INV501" the on-hand
// rows of warehouse `id` (FItemNo, FItemID, FItemName, FItemSpec, FUnitID,
// FUnitName, FLocNo, FLocID, FLocName, FQty), "INV600" the cards of plan
// `plan` (FNo, FItemID, FItemName, FItemSpec, FUnitName, FLocID, FLocName,
// FQty). The statement is fixed; `params` receives its values.
QString pickerSql(const QString &mode, qint64 id, const QString &plan, QVariantList &params);
// The cards of `plan` with item, unit and location (the count sheet's
// detail and the plan editor's card set): FPlanNo, FNo, FItemNo, FLocNo,
// FQty, FIsPrint, FIsFinish, FLocID, FLocName, FItemID, FItemName,
// FItemSpec, FUnitID, FUnitName and FBookQty, the book quantity only when
// `withBook` (the count sheets print it when "INV0004" says so).
QString planCardsSql(const QString &plan, bool withBook, QVariantList &params);

// --- count helpers ---------------------------------------------------------------
// The cards of `plan` are counted exactly when a line of one of its reports
// holds a count for them.
void UpdateCountFlag(ck::Connection &db, const QString &plan);
// The last count date of the items on the cards of `plan`: the latest end
// date of the reports that count them; unchanged when none does.
void UpdateLastDate(ck::Connection &db, const QString &plan);

// --- count reports ---------------------------------------------------------------
struct CountLine
{
    int card = 0;
    QString counted;   // empty: not counted; "0" is a count of zero
    QString remark;
};

struct CountReport
{
    QString key;        // the stored report; empty for a new one
    QString number;     // typed number of a new report when numbering is manual
    QString plan;
    QDate from, to;
    QStringList counters;   // employee numbers (H150_002)
    QString remark;
    QList<CountLine> lines;
};

struct ReportSave
{
    Problems problems;
    QString refusal;   // the report changed state meanwhile
    QString number;
    bool ok() const { return problems.isEmpty() && refusal.isEmpty(); }
};
// Checks everything (plan in state 1, dates, counters, lines: known cards
// of the plan, each once, counts numbers) and writes header and lines in
// one transaction; the difference is counted - book for every counted line,
// book being the card's. Then the plan's count flags and last dates.
ReportSave saveReport(ck::Connection &db, const CountReport &in, const Worker &who);
// Deletes an open report with its lines; refused once approved.
Result deleteReport(ck::Connection &db, const QString &number);
bool reportApproved(ck::Connection &db, const QString &number);

// --- approval ---------------------------------------------------------------------
struct ApprovalRun
{
    QString textId;          // empty when done
    QStringList documents;   // the adjustment documents made, per report
    bool ok() const { return textId.isEmpty(); }
};
// Approves every open report with lines numbered from `from` to `to` (text
// order, both ends included): per report one unposted document of type 14
// into the plan's warehouse, a line per counted card whose difference is
// not 0 (signed, at the card's location), the plan finished, the report
// stamped. All or nothing; a report approved meanwhile rolls the run back
// (kApprovedMeanwhile). `summary` is the documents' summary text.
ApprovalRun approveReports(ck::Connection &db, const QString &from, const QString &to, const QString &summary,
                           const Worker &who, const NumberPrompt &askNumber);
// Withdraws every approved report of the range: their documents deleted,
// their plans back to state 1 unless another report keeps them finished.
// Refused, changing nothing, while one of the documents is posted.
Result withdrawReports(ck::Connection &db, const QString &from, const QString &to);

} // namespace inv
