// A scratch account set with the inventory tables and the masters a stock
// document names, on both engines: warehouses W1 (locations L1, L2) and W2,
// units PCS and BOX, items A (class C1) and B (no class), currency CNY, a
// customer, and the types IN (receipt), OUT (issue), ADJ (adjustment),
// OPEN (opening) and MOVE (transfer), plus the fixed type 14. Documents are
// numbered by hand (the INV500 and INV510 rules are not automatic).
#pragma once

#include "InvDocuments.h"

#include "corekit/testsupport/TestDb.h"

inline ck::Money qty(const char *text)
{
    return *ck::Money::parse(QString::fromLatin1(text));
}

class InvTest : public ck::test::DbTest
{
protected:
    void SetUp() override;

    // A super user working.
    inv::Worker who() const { return {1, QStringLiteral("admin"), true}; }
    // A valid in/out input of `type` into W1 with one line of item A.
    inv::InOutInput inOut(const QString &number, qint64 type, const QString &quantity, qint64 location = 0) const;
    inv::TransferInput transfer(const QString &number, const QString &quantity) const;
    // Saves and posts; fails the test when refused.
    void postInOut(const QString &number, qint64 type, const QString &quantity, qint64 location = 0,
                   const QDate &date = QDate(2025, 3, 10));
    void setNoNegative(bool on);
    int count(const QString &sql, const QVariantList &params = {});
    void expectStockAgrees();

    qint64 m_w1 = 0, m_w2 = 0, m_l1 = 0, m_l2 = 0, m_pcs = 0, m_box = 0, m_class = 0, m_a = 0, m_b = 0, m_cny = 0,
           m_customer = 0, m_in = 0, m_out = 0, m_adj = 0, m_open = 0, m_move = 0;
};
