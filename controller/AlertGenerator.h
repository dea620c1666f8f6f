// Alert occurrences: every definition of SYS910A runs its condition as one
// read-only statement; each result row gives an alert text, and a text not
// yet stored in SYS910 gets one occurrence per recipient (SYS910B) with its
// due time. The look-up of stored texts and the inserts are set-based
// (a few statements per definition, whatever the number of rows).
#pragma once

#include "corekit/base/Connection.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

namespace ck {

struct AlertFailure
{
    qint64 definition = 0;
    QString name;
    QString error;      // the engine's words, or the faulty token
};

struct GenerateResult
{
    int definitions = 0;     // definitions run
    int newTexts = 0;        // texts stored for the first time
    int inserted = 0;        // SYS910 rows written
    QList<AlertFailure> failures;
};

// Runs all definitions of the connected account set. `serverNow` is the
// database's time (due times), `clockNow` this machine's (S910_002). A
// failing definition (its statement, a token naming no column, its insert)
// is reported in the result and skipped; the others still run. Throws
// DbError when the definitions or recipients cannot be read at all.
GenerateResult GenerateAlerts(Connection &db, const QDateTime &serverNow, const QDateTime &clockNow);

// The statement of one definition: "select * from <tables> where
// <condition with tokens translated>". Throws DbError (text id TSC00001017)
// when the table list is not a plain comma list of names.
QString DefinitionStatement(const QString &tables, const QString &condition);

} // namespace ck
