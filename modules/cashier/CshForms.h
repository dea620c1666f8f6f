// Small helpers the cashier's forms share: texts, the session's user and
// connection, the account list of the user, per-currency totals.
#pragma once

#include "CshReports.h"

#include "corekit/base/FieldProblem.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>

class QComboBox;
class QWidget;

namespace ck {
class Connection;
class DateEdit;
}

namespace csh {

QString text(const QString &id);
inline QString text(const char *id)
{
    return text(QString::fromLatin1(id));
}
ck::Connection &db();
// The logged-in user as the rules take it.
User sessionUser();

// Fills `box` with the names of the user's fund accounts (the account id as
// item data), after `firstText` (id 0) when given; keeps the choice by id.
void fillAccountBox(QComboBox *box, const QString &firstText = QString());
// The account id of the box's choice; 0 for none or the first entry.
qint64 accountOf(const QComboBox *box);

// Shows the first problem, focuses its control (by field name) and ends the
// action quietly; nothing when there is none.
void refuseOn(const QList<ck::FieldProblem> &problems, const QHash<QString, QWidget *> &controls);
// The refusal of a balance below zero names the account and the date.
void refuseEntry(const EntryResult &result, const QHash<QString, QWidget *> &controls);

// The entry dialog of `billType` (the transfer dialog for 3) for a new
// entry in `account`, modal; `search` runs after a save.
void runNewEntry(QWidget *parent, int billType, qint64 account, std::function<void()> search);
// The dialog of the entry `key`; false when the entry is gone.
bool runEditEntry(QWidget *parent, const EntryKey &key, std::function<void()> search);

// Range check of the reports: "UMS10000156" / "UMS10000044" with the focus.
bool checkRange(ck::DateEdit *from, ck::DateEdit *to);

} // namespace csh
