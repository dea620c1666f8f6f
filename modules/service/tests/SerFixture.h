// A scratch account set with the service tables, the masters they point to
// and a few rows: a customer with an installed machine, an employee, a
// product and a three-level category tree.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDate>
#include <QtCore/QString>

class SerTest : public ck::test::DbTest
{
protected:
    void SetUp() override;

    qint64 m_customer = 0;
    qint64 m_employee = 0;
    qint64 m_product = 0;
    // "Hardware" > "Printers" > "Laser"; "Software" beside "Hardware".
    qint64 m_top = 0, m_middle = 0, m_leaf = 0, m_other = 0;

    qint64 addCategory(const QString &name, qint64 parent);
    void addCall(const QString &no, int state, qint64 category, const QDate &date);
    void addReport(const QString &no, const QString &call, const QDate &date, qint64 state);
    void addInvestigation(const QString &no, const QString &call, const QDate &date, const QString &findings = {});
    void addSolution(const QString &no, const QString &call, int state, const QDate &submitted = {});
    QVariant value(const QString &sql, const QVariantList &params = {});
    void setManualNumbering(const QString &program, bool manual);
};
