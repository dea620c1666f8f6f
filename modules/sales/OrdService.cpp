/*
 * Answers the sales workbenches with the customer class list, SQL for their document lists,
 * refusal text ids and document deletion. One stateless class serves each document kind by looking
 * up table names, column names and text ids through the rules' tables and col functions. Lists
 * come back as SQL with bound parameters for the caller to run, while deletion is handed on to the
 * rules.
 */
#include "OrdService.h"

#include "corekit/base/Connection.h"

namespace ord {

namespace {

class RulesService final : public OrdService
{
public:
    QList<CustomerClass> customerClasses(ck::Connection &db) const override
    {
        QList<CustomerClass> classes;
        auto rows = db.select(QStringLiteral("select O110_001,O110_002,O110_003 from ORD110 order by O110_001"));
        while (rows->next())
            classes << CustomerClass{rows->value(0).toLongLong(), rows->value(1).toString(), rows->value(2).toLongLong()};
        return classes;
    }

    ck::SqlFragment workbenchQuery(Doc doc, const QDate &from, const QDate &to, qint64 customerClass) const override
    {
        // Table and column names go in as text, since only values can be bound; the dates and the
        // class stay parameters, in the order of their question marks. The end is exclusive: with
        // `to` on 31 March the bound is 1 April 00:00, so documents stamped late on the 31st are
        // still listed.
        const DocTables &t = tables(doc);
        // Type, customer, currency and term are required (inner joins); a
        // document without a salesman is listed all the same.
        QString sql = QStringLiteral("select A.*,B.O100_002,C.O150_002,C.O150_003,C.O150_005,C.O150_006,C.O150_012,"
                                     "D.G100_002,D.G100_003,E.G110_002,H.H150_002,H.H150_003"
                                     " from %1 A inner join ORD100 B on A.%2=B.O100_001"
                                     " inner join ORD150 C on A.%3=C.O150_001"
                                     " inner join GLD100 D on A.%4=D.G100_001"
                                     " inner join GLD110 E on A.%5=E.G110_001"
                                     " left join HRM150 H on A.%6=H.H150_001"
                                     " where A.%7>=? and A.%7<?")
                          .arg(QLatin1String(t.header), col(doc, 2), col(doc, 17), col(doc, 7), col(doc, 9),
                               col(doc, 5), col(doc, 3));
        QVariantList params{from.startOfDay(), to.addDays(1).startOfDay()};
        if (customerClass != 0) {
            sql += QStringLiteral(" and C.O150_010=?");
            params << customerClass;
        }
        sql += QStringLiteral(" order by A.%1").arg(col(doc, 1));
        return ck::SqlFragment{sql, params};
    }

    QString refusal(Doc doc, bool edit, int state) const override
    {
        if (state == 0)
            return QString();
        return QString::fromLatin1(edit ? tables(doc).editRefused : tables(doc).deleteRefused);
    }

    Result deleteDocument(ck::Connection &db, Doc doc, const QString &number) override
    {
        // The namespace must be spelled out, because the plain name would find this method first
        // and recurse.
        return ord::deleteDocument(db, doc, number);
    }
};

} // namespace

OrdService &ordRulesService()
{
    static RulesService service;
    return service;
}

} // namespace ord
