// The sales workbenches: quotations (TOrdW00_01Form, ORD500A) and sales
// orders (TOrdW01_01Form, ORD510A) of a customer class and a date range,
// viewed, added and edited in the sales entry dialog, deleted while new.
//
// The sales rules are the sales package's: the workbench asks the service the
// package registers (ord::OrdService) for its browse, its refusals and the
// delete (an order's delete returns its source quotation in the same
// transaction), and opens the entry dialog by class name (OpenData(QString
// number, QString), ActInsertExecute(), ActUpdateExecute()). Without the
// package the commands say so and change nothing.
#pragma once

#include "shell/VeWork.h"

#include "modules/sales/OrdRules.h"

#include <functional>

class QDialog;

namespace ord {
class OrdService;
}

// What the two sales workbenches share; they differ in their document.
class TOrdWorkForm : public TVeWorkForm
{
    Q_OBJECT

public:

    void QueryData() override;
    void InsertData() override;
    void EditData() override;
    void DeleteData() override;
    void ViewData() override;
    void ActivateModule() override;
    void ApplyRights() override;
    void LoadClassList(ck::DataSet &lists, QComboBox *combo) override;
    QString exportProgram() const override { return m_program; }

    ord::Doc document() const { return m_doc; }
    // A header column of the workbench's document: column(4) is "O500A_004".
    QString column(int n) const;

protected:
    TOrdWorkForm(const QString &workbenchCode, ord::Doc doc, QWidget *parent);

private:
    // The sales package's service; nullptr (with a message) when it is not loaded.
    ord::OrdService *salesService() const;
    QString currentNumber() const;
    // Refused (with the message) when the current document is not new.
    bool allowed(bool edit);

    ord::Doc m_doc;
    QString m_program;
    QString m_dialog;
    QStringList m_valueTexts;
};

class TOrdW00_01Form : public TOrdWorkForm
{
    Q_OBJECT

public:
    explicit TOrdW00_01Form(QWidget *parent = nullptr);
};
