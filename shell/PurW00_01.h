// The purchasing workbench: the purchase orders (PUR510A) of a supplier
// class and a date range, viewed, added and edited in the purchasing entry
// dialog, deleted while new.
//
// The purchasing rules are the package's: the workbench asks the service it
// registers (pur::PurService) for its browse, its refusals and the delete
// (an order made from a requisition gives it back in the same transaction),
// and opens the entry dialog "TPur510_02Form" by class name. Without the
// package the commands say so and change nothing.
#pragma once

#include "shell/VeWork.h"

class TPurW00_01Form : public TVeWorkForm
{
    Q_OBJECT

public:
    explicit TPurW00_01Form(QWidget *parent = nullptr);

    void QueryData() override;
    void InsertData() override;
    void EditData() override;
    void DeleteData() override;
    void ViewData() override;
    void ActivateModule() override;
    void ApplyRights() override;
    void LoadClassList(ck::DataSet &lists, QComboBox *combo) override;
    QString exportProgram() const override { return QStringLiteral("PUR510"); }

private:
    QString currentNumber() const;
    // Refused (with the message) when the current order is not new.
    bool purAllowed(bool edit);

    QStringList m_valueTexts;
};
