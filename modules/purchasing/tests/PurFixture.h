// A scratch account set with the purchasing tables and the masters their
// documents name, on both engines: a purchasing type, a supplier S1 and a
// partner P2, an employee in a department, a currency and a payment term.
// Documents are written as plain rows (number, type, date, state).
#pragma once

#include "PurRules.h"

#include "corekit/testsupport/TestDb.h"

class PurTest : public ck::test::DbTest
{
protected:
    void SetUp() override;

    // A requisition or order `number` dated 2025-03-15 in `state`, with
    // `lines` lines.
    void addDocument(pur::Doc doc, const QString &number, int state, int lines = 1);
    QVariant value(const QString &sql, const QVariantList &params = {});
    int count(const QString &sql, const QVariantList &params = {});

    qint64 m_type = 0, m_s1 = 0, m_p2 = 0, m_dept = 0, m_buyer = 0, m_cny = 0, m_term = 0;
};
