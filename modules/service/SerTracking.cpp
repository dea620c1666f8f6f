/*
 * Supplies the SQL behind the call and complaint tracking lists. trackedCallsQuery returns its
 * statement together with the values to bind, while the detail functions return plain text with
 * one ? left for the key of the master row. Only taskStateNames takes a connection and runs its
 * statement itself.
 */
#include "SerTracking.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

namespace ser {

ck::SqlFragment trackedCallsQuery(bool complaints, qint64 state)
{
    ck::SqlFragment q;
    q.sql = QStringLiteral(
        "select A.S500_001,A.S500_003,A.S500_004,A.S500_002,B.S110_003,C.S100_002,A.S500_005,A.S500_006,A.S500_007,"
        "A.S500_008,A.S500_009,D.H150_003,A.S500_011,A.S500_012,A.S500_013,A.S500_014,A.S500_015,A.S500_016,"
        "E.O150_003,A.S500_018,A.S500_019,A.S500_020,A.S500_025,A.S500_026,A.S500_027,A.S500_028,A.S500_029,"
        "A.S500_030,A.S500_031,A.S500_033,A.S500_034,A.S500_035,A.S500_036,A.S500_037 "
        "from SER500 A left join SER110 B on A.S500_003=B.S110_001 left join SER100 C on A.S500_004=C.S100_001 "
        "left join HRM150 D on A.S500_010=D.H150_001 left join ORD150 E on A.S500_017=E.O150_001 where ");
    // The flag is a boolean column (CoreKit's true), compared bound.
    const int yes = Commfun::GetBoolean(true).toInt();
    // A comparison with null is never true in SQL, so the null test is what keeps calls without a
    // flag or category in the plain list. The brackets are needed because "and" binds tighter than
    // "or": without them the state condition below would apply to the second half alone.
    q.sql += complaints ? QStringLiteral("C.S100_005=?") : QStringLiteral("(C.S100_005 is null or C.S100_005<>?)");
    q.params << yes;
    // Values must follow the order of the ? marks: the flag first, then the state. With state 5
    // the parameters are the flag and 5; with 0 or less, the flag alone.
    if (state > 0) {
        q.sql += QStringLiteral(" and A.S500_003=?");
        q.params << state;
    }
    q.sql += QStringLiteral(" order by A.S500_001");
    return q;
}

QString trackedCallReportsSql()
{
    return QStringLiteral("select * from SER530 where S530_002=? order by S530_001");
}

QString trackedCallTasksSql()
{
    // ORD150 is joined twice, as G for the task's customer and as H for the product's
    // manufacturer, whose columns are renamed to keep them apart from G's. Each max subquery
    // yields one value per task, or null when no contact row is flagged, so several contacts do
    // not multiply the rows.
    return QStringLiteral(
        "select B.*,C.T100_002,D.T120_003,D.T120_005,E.I150_002,E.I150_003,E.I150_004,F.I120_003,G.O150_001,"
        "G.O150_002,G.O150_003,G.O150_005,G.O150_007,G.O150_012,I.H150_002,I.H150_003,H.O150_002 as M150_002,"
        "H.O150_003 as M150_003,"
        "(select max(K.O151_002) from ORD151 K where K.O151_001=B.T510_016 and K.O151_011<>0) as O151_002,"
        "(select max(K.O151_004) from ORD151 K where K.O151_001=B.T510_016 and K.O151_011<>0) as O151_004 "
        "from TAS510 B inner join TAS100 C on B.T510_004=C.T100_001 inner join TAS120 D on B.T510_003=D.T120_001 "
        "inner join HRM150 I on B.T510_024=I.H150_001 inner join ORD150 G on B.T510_016=G.O150_001 "
        "inner join INV150 E on B.T510_017=E.I150_001 inner join INV120 F on E.I150_005=F.I120_001 "
        "inner join ORD150 H on E.I150_010=H.O150_001 "
        "where B.T510_008=1 and B.T510_009=? order by B.T510_001");
}

QString trackedInvestigationsSql()
{
    return QStringLiteral("select A.S510_001,A.S510_003,B.H150_003,A.S510_005,A.S510_006,A.S510_007,A.S510_009,"
                          "A.S510_010,A.S510_011,A.S510_012,A.S510_013 from SER510 A "
                          "left join HRM150 B on A.S510_004=B.H150_001 where A.S510_002=? order by A.S510_001");
}

QString trackedSolutionsSql()
{
    return QStringLiteral("select * from SER520 where S520_002=? order by S520_001");
}

QString trackedSolutionLinesSql(int kind)
{
    // Any kind other than 0, 1 or 2 gets the SER524 lines.
    switch (kind) {
    case 0:
        return QStringLiteral("select S521_002,S521_003,S521_004,S521_005,S521_006,S521_007,S521_008 from SER521 "
                              "where S521_001=? order by S521_002");
    case 1:
        return QStringLiteral("select A.S522_002,A.S522_003,B.H150_003,A.S522_005 from SER522 A "
                              "left join HRM150 B on A.S522_004=B.H150_001 where A.S522_001=? order by A.S522_002");
    case 2:
        return QStringLiteral("select A.S523_002,A.S523_003,B.O150_003,A.S523_005 from SER523 A "
                              "left join ORD150 B on A.S523_004=B.O150_001 where A.S523_001=? order by A.S523_002");
    default:
        return QStringLiteral("select S524_002,S524_003,S524_004,S524_005,S524_006,S524_007 from SER524 "
                              "where S524_001=? order by S524_002");
    }
}

QStringList taskStateNames(ck::Connection &db, bool all)
{
    QStringList names;
    for (const QVariant &v : db.column(all ? QStringLiteral("select T120_003 from TAS120 order by T120_001")
                                           : QStringLiteral("select T120_003 from TAS120 where T120_001 in (1,2,3) "
                                                            "order by T120_001")))
        names << v.toString();
    return names;
}

} // namespace ser
