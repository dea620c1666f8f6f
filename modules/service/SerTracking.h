// The statements of the call and complaint tracking views, apart from
// their forms. A call is a complaint when its category's complaint flag is
// true (CoreKit's boolean); a null flag or a missing category makes it a
// plain call, so every call shows on one of the two screens. The detail
// statements have one "?" for their master's key.
#pragma once

#include "corekit/base/Dialect.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ck {
class Connection;
}

namespace ser {

// The calls (complaints or the others), each with its state's, category's,
// taking employee's and customer's names (left joins: a call missing one
// still shows); only those in `state` unless it is 0; by call number.
ck::SqlFragment trackedCallsQuery(bool complaints, qint64 state);

// Progress reports of a call (by number).
QString trackedCallReportsSql();
// The tasks raised from a call (source type 1, the call number as source
// number) with category, state, customer, product, item class and
// manufacturer (a task missing one of them is not listed), the customer's
// default contact and title; by task number.
QString trackedCallTasksSql();
// Investigations of a call with the investigator's name; by number.
QString trackedInvestigationsSql();
// Solutions of a call; by number.
QString trackedSolutionsSql();
// The four kinds of lines of a solution: dispatch, penalty (with the
// employee's name), compensation (with the customer's name), returned goods.
QString trackedSolutionLinesSql(int kind);

// The names of the task states the filter dialog offers: 1 to 3 for the
// call and task lists, all for the report list.
QStringList taskStateNames(ck::Connection &db, bool all);

} // namespace ser
