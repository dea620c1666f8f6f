// A scratch account set with the cashier's tables on both engines: the
// currencies CNY and USD, fund accounts A (CNY, opened 2025-01-01 with
// 1000), B (CNY, opened 2025-01-01 with 500) and U (USD, opened 2025-03-01
// with 0), an income and an expense category, a partner, an employee, a
// project and a department. The rules act as the super user 1 unless a test
// says otherwise.
#pragma once

#include "CshRules.h"

#include "corekit/testsupport/TestDb.h"

// An amount written as the engines write it ("12.5").
inline ck::Money cshMoney(const char *text)
{
    return *ck::Money::parse(QString::fromLatin1(text));
}

class CshTest : public ck::test::DbTest
{
protected:
    void SetUp() override;

    csh::User super() const { return csh::User{1, true}; }
    qint64 addAccount(const QString &name, qint64 currency, const QDate &opening, const char *balance);
    // An entry of the cash entry dialog; fails the test when refused.
    csh::EntryKey add(qint64 account, int billType, const QDate &date, const char *amount);
    csh::EntryKey transfer(qint64 paying, qint64 receiving, const QDate &date, const char *amount);
    csh::EntryInput input(qint64 account, int billType, const QDate &date, const char *amount) const;
    void setParam(const char *key, const char *value);
    ck::Money balanceOf(const csh::EntryKey &key);
    QVariant value(const QString &sql, const QVariantList &params = {});

    qint64 m_cny = 0, m_usd = 0, m_a = 0, m_b = 0, m_u = 0;
    qint64 m_incomeCat = 0, m_expenseCat = 0, m_partner = 0, m_employee = 0, m_project = 0, m_dept = 0;
};
