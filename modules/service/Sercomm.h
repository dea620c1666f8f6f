// The routines that keep a call's derived columns right after its
// investigations, solutions or progress reports change. Both run on `db` in
// the caller's transaction (a scope of their own when there is none) and
// throw ck::DbError on failure; an unknown call number changes nothing.
//
//   UpdateReport(call)    state := the follow-up state of the latest report
//                         (by date, then number), 1 when none is left;
//                         S500_026 := that report's date when its state is
//                         the finished one, else null; then UpdateSolution
//   UpdateSolution(call)  S500_025 := the earliest date of the call's
//                         investigations, submitted solutions and reports,
//                         else null
//
// The dispatched mark S500_020 belongs to the task routines.
#pragma once

#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace Sercomm {

void UpdateReport(ck::Connection &db, const QString &callNo);
void UpdateSolution(ck::Connection &db, const QString &callNo);

} // namespace Sercomm
