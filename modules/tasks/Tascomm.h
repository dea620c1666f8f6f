// The task routines that keep the derived figures of work orders, tasks and
// projects right, and tell the source documents of the sales and service
// sides when a task or project raised from them goes away.
//
//   UpdateWorksInfo(work order)  actual work, actual start and completion of
//                                the work order from its progress reports;
//                                then its task
//   UpdateTasksInfo(task)        actual work, completion ratio, number of work
//                                orders, actual start from the work orders; a
//                                planned task with a work order goes to
//                                execute, one under way without any back to
//                                plan; then its project
//   UpdateProjectInfo(project)   actual work, completion ratio, number of
//                                tasks, actual start from the project's tasks;
//                                a planned project with a task under way goes
//                                to execute, back to plan when none is
//   UpdateCallInfo(call, flag)   flag 1: a task of the call was deleted: the
//                                dispatch lines forget it and the call's
//                                dispatched mark follows the tasks left;
//                                flag 0: a project of the call was deleted
//   UpdateOrderInfo(order, flag) the sales order keeps no task marks of its
//                                own; returns how many tasks (flag 1) or
//                                projects (flag 0) the order still has
//
// Each runs on `db` (the account set unless given) in one transaction and
// throws ck::DbError on failure. An unknown number changes nothing.
#pragma once

#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace Tascomm {

void UpdateWorksInfo(const QString &workNo);
void UpdateTasksInfo(const QString &taskNo);
void UpdateProjectInfo(const QString &projectNo);
void UpdateCallInfo(const QString &callNo, int flag);
int UpdateOrderInfo(const QString &orderNo, int flag);

void UpdateWorksInfo(ck::Connection &db, const QString &workNo);
void UpdateTasksInfo(ck::Connection &db, const QString &taskNo);
void UpdateProjectInfo(ck::Connection &db, const QString &projectNo);
void UpdateCallInfo(ck::Connection &db, const QString &callNo, int flag);
int UpdateOrderInfo(ck::Connection &db, const QString &orderNo, int flag);

// The source routine of a deleted task by its source type (0 order, 1 call,
// 2 project, anything else nothing).
void notifyTaskSource(ck::Connection &db, int sourceType, const QString &sourceNo);

} // namespace Tascomm
