/*
 * Issues numbers for new documents by asking the program's numbering rule again and again until it
 * gives one not yet in the document's table.
 */
#include "TaskNumbering.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/Dialect.h"
#include "corekit/data/AutoCode.h"

namespace tas {

bool autoNumbering(ck::Connection &db, const QString &program)
{
    return Commfun::GetAutoCoding(db, program);
}

QString nextNumber(ck::Connection &db, const QString &program, const QString &table, const QString &keyColumn)
{
    // Names of tables and columns cannot be bound as parameters, so both are checked before they
    // are joined into the statement text.
    if (!ck::Dialect::isIdentifier(table) || !ck::Dialect::isIdentifier(keyColumn))
        throw ck::DbError::fromTextId(QStringLiteral("CKD00001008"), {table + QLatin1Char('.') + keyColumn});
    const QString taken = QStringLiteral("select 1 from %1 where %2=?").arg(table, keyColumn);
    // Bounded: a rule whose numbers are all taken ends in an error, not a loop.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const QString number = Commfun::GetAutoCode(db, program);
        if (!db.exists(taken, {number}))
            return number;
    }
    throw ck::DbError::fromTextId(QStringLiteral("CKD00009003"), {program});
}

} // namespace tas
