// TInv100_01Form and TInv110_01Form: the warehouses and their storage
// locations on the shared master-data form. A save adds every user's missing
// "WHS" rows (a warehouse under its negated id, a location under its own) in
// its transaction; a delete removes the place's own rows with it, refused
// while locations, stock, the ledger, documents or plans use the place.
// A location's code is unique within its warehouse.
#pragma once

#include "corekit/ui/MasterDataForm.h"

namespace inv {

class InvPlaceForm : public ck::TMasterDataForm
{
    Q_OBJECT

public:
    InvPlaceForm(const ck::MasterTable &table, bool warehouse, QWidget *parent);

    void TableBeforePost() override;
    void TableAfterPost() override;
    void DeleteEvent() override;

private:
    bool m_warehouse;
};

} // namespace inv

class TInv100_01Form : public inv::InvPlaceForm
{
    Q_OBJECT
public:
    explicit TInv100_01Form(QWidget *parent = nullptr);
};

class TInv110_01Form : public inv::InvPlaceForm
{
    Q_OBJECT
public:
    explicit TInv110_01Form(QWidget *parent = nullptr);
};
