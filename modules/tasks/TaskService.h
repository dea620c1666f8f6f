// What the main program and other packages ask of the task module. The task
// package registers one TaskService with CoreKit when it loads; callers
// include this header and the rules' types only, and reach the service
// through ck::service<tas::TaskService>() (nullptr while the package is not
// loaded). They never link the package nor copy its rules.
#pragma once

#include "TaskRules.h"

#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace tas {

inline const QString kWorkbenchOrder = QStringLiteral("T510_001");

// A task category: its id, name and parent (0 for a top one).
struct CategoryRow
{
    qint64 id = 0;
    QString name;
    qint64 parent = 0;
};

class TaskService
{
public:
    static constexpr char kServiceName[] = "tas.TaskService";
    virtual ~TaskService() = default;

    // The text id refusing `command` for a task in `state`; empty when allowed.
    virtual QString refusal(Command command, int state) const = 0;

    // --- the task workbench's browse --------------------------------------
    // The categories, by id.
    virtual QList<CategoryRow> categories(ck::Connection &db) const = 0;
    // `category` with every category below it; empty for 0 (all).
    virtual QList<qint64> categoryAndBelow(ck::Connection &db, qint64 category) const = 0;
    // Tasks joined to category, state, customer and responsible employee,
    // declared from `from` to `to` (whole days), in `categories` unless empty;
    // in no order: the caller puts the rows in the order of kWorkbenchOrder
    // in memory (ck::Query::setOrderBy), so they show before the engine has
    // read them all.
    virtual ck::SqlFragment workbenchQuery(const QDate &from, const QDate &to,
                                           const QList<qint64> &categories) const = 0;
    // The state names in their order, for the filter's value list.
    virtual QStringList stateNames(ck::Connection &db) const = 0;
    // Whether the lists colour rows by state ("TAS0010").
    virtual bool stateColours(ck::Connection &db) const = 0;

    // --- commands -----------------------------------------------------------
    // Completes the task by hand if it is still in `seenState`.
    virtual Result completeTask(ck::Connection &db, const QString &taskNo, int seenState,
                                const QDateTime &when) = 0;
    // Deletes a planned task and brings its source document up to date.
    virtual Result deleteTask(ck::Connection &db, const QString &taskNo) = 0;
    // The newest work order of a task (by planned start) and the newest
    // progress report of any of its work orders (by start); empty when none.
    virtual QString newestWorkOrder(ck::Connection &db, const QString &taskNo) const = 0;
    virtual QString newestReport(ck::Connection &db, const QString &taskNo) const = 0;
};

} // namespace tas
