/*
 * Derives three columns of SER500 afresh from the stored investigations, solutions and reports, so
 * running it twice gives the same result. UpdateReport sets the state and finish date from the
 * newest SER530 row, then calls UpdateSolution, which folds three minimum dates into S500_025
 * through earliest(). The changed detail rows must be written before either routine runs, since
 * both read them back from the database.
 */
#include "Sercomm.h"

#include "SerRules.h"

#include "corekit/base/Connection.h"

#include <QtCore/QDateTime>

namespace Sercomm {

namespace {

// An aggregate's date-time; SQLite gives it back as text.
QVariant dateTimeOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    // Cutting to 19 characters drops fractions of a second. "2026-03-11T08:00:00" fails the
    // pattern because of its T and is read as ISO instead.
    if (v.typeId() == QMetaType::QString) {
        const QDateTime d = QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.isValid() ? QVariant(d) : QVariant(QDateTime::fromString(v.toString(), Qt::ISODate));
    }
    return QVariant(v.toDateTime());
}

QVariant earliest(const QVariant &a, const QVariant &b)
{
    const QVariant x = dateTimeOf(a), y = dateTimeOf(b);
    // A missing date must not win: min() over no rows is null, and comparing it would hide the
    // other side's real date.
    if (!x.isValid())
        return y;
    if (!y.isValid())
        return x;
    return x.toDateTime() <= y.toDateTime() ? x : y;
}

} // namespace

void UpdateReport(ck::Connection &db, const QString &callNo)
{
    ck::Transaction t(db);
    if (!db.exists(QStringLiteral("select 1 from SER500 where S500_001=?"), {callNo}))
        return;
    const QVariantList latest =
        db.row(QStringLiteral("select S530_006,S530_004 from SER530 where S530_002=? "
                              "order by S530_004 desc,S530_001 desc"),
               {callNo});
    const QVariant state = latest.isEmpty() || latest.at(0).isNull() ? QVariant(ser::kStateNew) : latest.at(0);
    const bool finished = !latest.isEmpty() && ser::isFinishedState(db, state.toLongLong());
    db.exec(QStringLiteral("update SER500 set S500_003=?,S500_026=? where S500_001=?"),
            {state, finished ? latest.at(1) : QVariant(), callNo});
    // Needed here too, because a report's date is one of the candidates for S500_025.
    UpdateSolution(db, callNo);
    t.commit();
}

void UpdateSolution(ck::Connection &db, const QString &callNo)
{
    ck::Transaction t(db);
    QVariant start =
        dateTimeOf(db.value(QStringLiteral("select min(S510_003) from SER510 where S510_002=?"), {callNo}));
    // A solution counts from its submission on.
    start = earliest(start, db.value(QStringLiteral("select min(S520_004) from SER520 where S520_002=? "
                                                    "and S520_003>=1"),
                                     {callNo}));
    start = earliest(start, db.value(QStringLiteral("select min(S530_004) from SER530 where S530_002=?"), {callNo}));
    db.exec(QStringLiteral("update SER500 set S500_025=? where S500_001=?"),
            {start, callNo});
    t.commit();
}

} // namespace Sercomm
