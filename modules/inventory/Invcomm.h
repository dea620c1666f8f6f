// Stock that stays right: posting stock documents into the stock ledger
// INV500 and the on-hand table INV501, and the routines the lists and
// analyses call.
//
// Invariant: every INV501 row (warehouse, location, item; location 0 none)
// equals the sum of the signed quantities (I500_012) of its ledger rows.
// Posting is the only writer of both, in one transaction: the posted flag
// flips in one conditional statement (a document posted meanwhile, by
// another connection too, is refused), one ledger row is written per line
// and place (a transfer line leaves its source and enters its destination),
// and on-hand stock moves by each signed quantity, its row made when
// missing. With INV0005 "True" a place and item whose stock the posting
// lowers below zero rolls everything back; the refusal names the item and
// the place. Posted documents never change.
#pragma once

#include "InvRules.h"

#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <tuple>

namespace inv {

enum class DocKind { InOut, Transfer };
// "INV500" / "INV510": the program code, numbering rule and I500_013.
QString docCode(DocKind kind);

// Posts document `number`. Refusals: kDocumentGone, kAlreadyPosted,
// kBelowZero (detail "[item] name / [warehouse] name / [location] name").
Result post(ck::Connection &db, DocKind kind, const QString &number);

// The quantity that each in/out line took from later lines (I500B_015) is
// recomputed for the source lines that the lines of `number` name; with
// op "DEL" the lines of `number` itself no longer count (it is being
// deleted). Idempotent: calling it twice changes nothing more.
void UpdateInv500B(ck::Connection &db, const QString &number, const QString &table, const QString &op);
// The quantities taken from purchase and sales order lines (INV502) are
// recomputed for the orders that the lines of `number` name, from every
// in/out line whose type relates to that order kind. Idempotent.
void UpdateInv500BOrdQty(ck::Connection &db, const QString &number);

// The order lines the lines of `number` name, as (order kind 1 purchase / 2
// sales, order number, line); recomputeOrderLines() sets their INV502 rows
// from every line that names them. A change collects them before and
// recomputes them after, so lines that no longer name an order count out.
using OrderLine = std::tuple<int, QString, int>;
QList<OrderLine> orderLinesOf(ck::Connection &db, const QString &number);
void recomputeOrderLines(ck::Connection &db, const QList<OrderLine> &lines);

// q: on hand at exactly (warehouse, location, item); p: in the whole
// warehouse, its locations included; a: in all places.
void GetItemQPA(ck::Connection &db, qint64 warehouse, qint64 location, qint64 item, double &q, double &p,
                double &a);
ck::Money onHand(ck::Connection &db, qint64 warehouse, qint64 location, qint64 item);

// The place list: (0, the all entry), every warehouse (-id, "[code]name", 0)
// and every location (id, "[code]name", -warehouse), ordered by code. With
// `grantedOnly` only the places the user is granted (a super user all).
struct Place
{
    qint64 no = 0;
    QString name;
    qint64 parent = 0;
};
QList<Place> GetAllWhs(ck::Connection &db, const QString &allText, bool grantedOnly = false, qint64 userId = 0,
                       bool super = true);
// A place-list number as (warehouse, location): 0 all; -w the warehouse w;
// l the location l (its warehouse 0).
struct PlaceFilter
{
    qint64 warehouse = 0;
    qint64 location = 0;
};
PlaceFilter placeFilter(qint64 no);

// Rows of INV501 that disagree with their ledger sum, and ledger sums
// without an INV501 row: (warehouse, location, item, on hand, ledger sum).
struct StockMismatch
{
    qint64 warehouse = 0, location = 0, item = 0;
    ck::Money onHand, ledger;
};
QList<StockMismatch> checkStock(ck::Connection &db);

} // namespace inv
