/*
 * Implements the SerService interface by handing each call, with its arguments unchanged, to the
 * ser function of the same name, so both routes follow the same rules.
 */
#include "SerService.h"

namespace ser {

namespace {

class RulesService final : public SerService
{
public:
    QString refusal(Command command, int state, bool dispatched) const override
    {
        // The ser:: qualifier selects the free function; the bare name would find this method and
        // recurse.
        return ser::refusal(command, state, dispatched);
    }
    QList<CategoryRow> categories(ck::Connection &db) const override { return ser::categories(db); }
    QList<qint64> categoryAndBelow(ck::Connection &db, qint64 category) const override
    {
        return ser::categoryAndBelow(db, category);
    }
    ck::SqlFragment callQuery(const QDate &from, const QDate &to, const QList<qint64> &categories) const override
    {
        return ser::callQuery(from, to, categories);
    }
    QStringList stateNames(ck::Connection &db) const override { return ser::stateNames(db); }
    bool stateColours(ck::Connection &db) const override { return ser::stateColours(db); }
    Result deleteCall(ck::Connection &db, const QString &callNo) override { return ser::deleteCall(db, callNo); }
    QString taskOfCall(ck::Connection &db, const QString &callNo) const override
    {
        return ser::taskOfCall(db, callNo);
    }
};

} // namespace

SerService &serRulesService()
{
    // Built on the first call and then shared; the caller gets a reference and must not delete it.
    static RulesService service;
    return service;
}

} // namespace ser
