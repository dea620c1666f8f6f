// The inventory workbench: for the warehouse or location chosen in the
// place tree and a date range, per item the opening quantity, what was
// received and issued in the range and the stock at its end, read through
// the stock service of the inventory package. It opens the inventory forms
// and the item movements of the current row ("TInv310_01Form") by class
// name.
#pragma once

#include "shell/VeWork.h"

class TInvW00_01Form : public TVeWorkForm
{
    Q_OBJECT

public:
    explicit TInvW00_01Form(QWidget *parent = nullptr);

    void QueryData() override;
    void ViewData() override;
    void ActivateModule() override;
    void ApplyRights() override;
    void LoadClassList(ck::DataSet &lists, QComboBox *combo) override;
    ck::DataSet *browseDataSet() override { return &adsMaster; }
    QString exportProgram() const override { return QStringLiteral("INV300"); }

    // The computed summary rows.
    ck::DataSet adsMaster;
};
