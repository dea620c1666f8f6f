// A scratch account set with the task tables, the masters they point to and
// a few rows: customers, an employee, a product, categories and states.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDate>
#include <QtCore/QString>

class TaskTest : public ck::test::DbTest
{
protected:
    void SetUp() override;

    // Rows used by most tests.
    qint64 m_customer = 0;
    qint64 m_employee = 0;
    qint64 m_product = 0;
    qint64 m_catRoot = 0;   // "Service" with child "Repair"
    qint64 m_catLeaf = 0;   // "Repair"

    qint64 addCategory(const QString &name, qint64 parent);
    void addTask(const QString &no, int state, qint64 category, const QDate &declared, int sourceType = 3,
                 const QString &source = QString());
    void addProject(const QString &no, int state);
    void addWorkOrder(const QString &no, const QString &task);
    void addReport(const QString &no, const QString &work, double ratio, double work_, const QDate &start,
                   const QString &reasons = QString(), int followUp = 0);
    int state(const QString &task);
    QVariant value(const QString &sql, const QVariantList &params = {});
};
