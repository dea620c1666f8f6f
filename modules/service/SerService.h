// What the main program asks of the service module. The service package
// registers one SerService with CoreKit when it loads; callers include this
// header and the rules' types only, and reach the service through
// ck::service<ser::SerService>() (nullptr while the package is not loaded).
#pragma once

#include "SerRules.h"

namespace ser {

class SerService
{
public:
    static constexpr char kServiceName[] = "ser.SerService";
    virtual ~SerService() = default;

    // The text id refusing `command` for a call in `state`; empty when allowed.
    virtual QString refusal(Command command, int state, bool dispatched) const = 0;

    // --- the service workbench's browse --------------------------------------
    virtual QList<CategoryRow> categories(ck::Connection &db) const = 0;
    virtual QList<qint64> categoryAndBelow(ck::Connection &db, qint64 category) const = 0;
    virtual ck::SqlFragment callQuery(const QDate &from, const QDate &to, const QList<qint64> &categories) const = 0;
    virtual QStringList stateNames(ck::Connection &db) const = 0;
    virtual bool stateColours(ck::Connection &db) const = 0;

    // --- commands -------------------------------------------------------------
    virtual Result deleteCall(ck::Connection &db, const QString &callNo) = 0;
    // The first task raised from the call; empty when none.
    virtual QString taskOfCall(ck::Connection &db, const QString &callNo) const = 0;
};

// The service over the rules, as the package registers it.
SerService &serRulesService();

} // namespace ser
