// TInv310_01Form: an item's status at a place: its movements in a date range
// from the stock ledger, after the opening quantity, with the quantity on
// hand after each. The inventory workbench opens it for its current row.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

#include <QtCore/QDate>

class QLabel;

class TInv310_01Form : public TBas200_11Form
{
    Q_OBJECT

public:
    explicit TInv310_01Form(QWidget *parent = nullptr);

    QLabel *lblItem;
    QLabel *lblPlace;

    // `place` as the place list numbers it (0 all, -warehouse, location).
    Q_INVOKABLE void OpenData(qint64 place, qint64 item, const QDate &from, const QDate &to);
    void RefreshEvent() override;

private:
    qint64 m_place = 0, m_item = 0;
    QDate m_from, m_to;
};
