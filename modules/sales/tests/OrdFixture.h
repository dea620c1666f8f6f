// A scratch account set with the sales tables and the masters a document
// names, on both engines: sales type, customers C1 (delivery address
// "Dock 1") and C2, salesman, currencies CNY and USD, a payment term, the
// unit PCS and items A and B; item A has CNY prices from 2025-01-01 (10),
// 2025-03-01 (12) and 2025-06-01 (15) and a USD price from 2025-02-01 (2).
#pragma once

#include "OrdEntryRules.h"

#include "corekit/testsupport/TestDb.h"

// An amount written as the engines write it ("12.5").
inline ck::Money money(const char *text)
{
    return *ck::Money::parse(QString::fromLatin1(text));
}

class OrdTest : public ck::test::DbTest
{
protected:
    void SetUp() override;

    // A valid quotation input dated 2025-03-15 with one line of item A.
    ord::DocumentInput input() const;
    // Saves `input()` (or `in`) as a document; fails the test when refused.
    QString addDocument(ord::Doc doc, int state = 0);
    void setState(ord::Doc doc, const QString &number, int state);
    QVariant value(const QString &sql, const QVariantList &params = {});
    int count(const QString &sql, const QVariantList &params = {});
    // Makes the next statement of `event` ("insert") on `table` fail.
    void injectFailure(const char *table, const char *event);

    qint64 m_type = 0, m_c1 = 0, m_c2 = 0, m_salesman = 0, m_cny = 0, m_usd = 0, m_term = 0, m_pcs = 0,
           m_box = 0, m_a = 0, m_b = 0;
};
