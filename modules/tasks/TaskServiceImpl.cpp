/*
 * Puts the module's free functions behind the TaskService interface, so that callers need no link
 * to them. Most methods pass straight through; a few adapt arguments or read a table or parameter
 * themselves. The object keeps no data, and each call works on the connection it is given.
 */
#include "TaskServiceImpl.h"

#include "TaskAnalysis.h"
#include "TaskQueries.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

namespace tas {

namespace {

class RulesService final : public TaskService
{
public:
    QString refusal(Command command, int state) const override { return tas::refusal(command, state); }

    QList<CategoryRow> categories(ck::Connection &db) const override
    {
        QList<CategoryRow> rows;
        const auto cursor = db.select(QStringLiteral("select T100_001,T100_002,T100_003 from TAS100 order by T100_001"));
        while (cursor->next())
            rows.append({cursor->value(0).toLongLong(), cursor->value(1).toString(), cursor->value(2).toLongLong()});
        return rows;
    }

    // Category 0 gives an empty list, which workbenchQuery() takes as no restriction, so the tree
    // is not read for it.
    QList<qint64> categoryAndBelow(ck::Connection &db, qint64 category) const override
    {
        return category == 0 ? QList<qint64>() : tas::categoryAndBelow(db, category);
    }

    ck::SqlFragment workbenchQuery(const QDate &from, const QDate &to, const QList<qint64> &categories) const override
    {
        return tas::workbenchQuery(from, to, categories);
    }

    QStringList stateNames(ck::Connection &db) const override { return tas::stateNames(db, true); }

    bool stateColours(ck::Connection &db) const override
    {
        // Only a capital Y switches the colours on; an empty parameter leaves them off.
        return Commfun::GetSysParams(db, QStringLiteral("TAS0010")).trimmed() == QLatin1String("Y");
    }

    Result completeTask(ck::Connection &db, const QString &taskNo, int seenState, const QDateTime &when) override
    {
        // The argument order differs from the interface, and the seen state is always passed on,
        // so a task that has moved since is reported Gone.
        return tas::completeTask(db, taskNo, when, seenState);
    }

    Result deleteTask(ck::Connection &db, const QString &taskNo) override { return tas::deleteTask(db, taskNo); }

    QString newestWorkOrder(ck::Connection &db, const QString &taskNo) const override
    {
        return tas::newestWorkOrder(db, taskNo);
    }

    QString newestReport(ck::Connection &db, const QString &taskNo) const override
    {
        return tas::newestReport(db, taskNo);
    }
};

} // namespace

TaskService &taskRulesService()
{
    // Built on the first call and shared afterwards; callers hold a reference and must not delete
    // it.
    static RulesService service;
    return service;
}

} // namespace tas
