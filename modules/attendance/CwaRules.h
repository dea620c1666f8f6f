// The rules of the attendance module apart from any window: how its items
// are kept (the shared formula-item rules over CWA150) and the clock cards.
//
// A clock card (CWA130) ties a card number to an employee from a first day
// on; the card in force on a day is the one of the employee's rows with the
// latest first day not after that day. (employee, first day) is the key.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"
#include "corekit/data/FormulaItems.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {
class Connection;
}

namespace cwa {

// CWA150: ids 1 to 5 are system items; transactions and results name items.
const ck::FormulaItemTable &itemTable();

struct Card
{
    QString card;            // C130_001
    QString employeeNumber;  // H150_002 of C130_002
    QDate start;             // C130_003
};

struct CardKey
{
    qint64 employee = 0;
    QDate start;
};

// Every problem of a card to be saved (`original`: the key of the row being
// changed): no card number ("CWA13003001"), no such employee
// ("UMS10000042"), no first day ("CWA13003002"), the employee has a card
// from that day already ("CWA13003003").
QList<ck::FieldProblem> checkCard(ck::Connection &db, const Card &card, const std::optional<CardKey> &original);
// Checks and writes in one transaction; the key written is returned
// through `written`.
QList<ck::FieldProblem> saveCard(ck::Connection &db, const Card &card, const std::optional<CardKey> &original,
                                 CardKey *written = nullptr);
// False when the row was gone.
bool deleteCard(ck::Connection &db, const CardKey &key);
// The card list: C130_001, C130_002, C130_003 with the employee's number
// and name, of the employees of the user's departments ("DEP" scope), by
// employee number and first day.
ck::SqlFragment cardListQuery();
// The card number in force for `employee` on `day`; none before the first card.
std::optional<QString> cardInForce(ck::Connection &db, qint64 employee, const QDate &day);

} // namespace cwa
