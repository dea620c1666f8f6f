// A scratch account set for the personnel tests: departments (Head office
// with Sales below it, Works, and Archive, which is not listed), two posts,
// the fixed states 1 and 2 and a user state "Trial", and a way to add
// employees.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDate>
#include <QtCore/QString>

class HrmTest : public ck::test::AccountSetTest
{
protected:
    void SetUp() override;

    struct NewEmployee
    {
        QString number;
        qint64 department = 0;   // 0: Sales
        qint64 post = 0;         // 0: Clerk
        int state = 1;
        QDate born;
        QDate joined;
        QString sex;
        QString nativePlace;
        QString education;
    };
    qint64 addEmployee(const NewEmployee &e);
    // The day schedules of attendance, made when the account set lacks them.
    void ensureSchedules();
    QVariant value(const QString &sql, const QVariantList &params = {});

    qint64 m_head = 0, m_sales = 0, m_works = 0, m_archive = 0;
    qint64 m_clerk = 0, m_manager = 0;
    qint64 m_trial = 0;
};
