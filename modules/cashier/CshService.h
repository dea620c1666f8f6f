// What the main program's cashier workbench asks of the cashier module. The
// package registers one CshService with CoreKit when it loads; callers
// include this header (and the rules' types it names) and reach the service
// through ck::service<csh::CshService>() (nullptr while the package is not
// loaded).
#pragma once

#include "CshReports.h"

#include <functional>

class QWidget;

namespace csh {

class CshService
{
public:
    static constexpr char kServiceName[] = "csh.CshService";
    virtual ~CshService() = default;

    // --- figures ------------------------------------------------------------------
    virtual QList<Account> accounts(ck::Connection &db, const User &user) const = 0;
    virtual QList<LedgerRow> summary(ck::Connection &db, const User &user, const QDate &from,
                                     const QDate &to) const = 0;
    // The account's book: brought forward, entries, income and expense.
    virtual Book book(ck::Connection &db, qint64 account, const QDate &from, const QDate &to) const = 0;

    // --- entries --------------------------------------------------------------------
    // Shows the entry dialog of `billType` (the transfer dialog for 3) for a
    // new entry in `account`; `search` runs after a save.
    virtual void newEntry(QWidget *parent, int billType, qint64 account, std::function<void()> search) = 0;
    // Shows the dialog of the entry `key`; false when the entry is gone.
    virtual bool editEntry(QWidget *parent, const EntryKey &key, std::function<void()> search) = 0;
    // Deletes the entry (both legs of a transfer) with its balances rebuilt.
    virtual EntryResult deleteEntry(ck::Connection &db, const User &user, const EntryKey &key) = 0;
};

} // namespace csh
