// The twin base of the attendance and the payroll workbench: the browse
// lists the transactions of one period (year and period combos in place of
// the date range), of one item or all (the item list is the class list),
// with the module's entry dialog for a new or the selected transaction and
// the delete of the selected one. Insert, update and delete follow the
// user's rights on the transactions' program. A module workbench gives its
// tables (PeriodModule) and its menus; the browse statement, the approved
// guard, the delete and the report captions come from its package's service.
#pragma once

#include "shell/VeWork.h"

namespace ck {
class PeriodTransService;
}

class TPeriodWorkForm : public TVeWorkForm
{
    Q_OBJECT

public:
    struct PeriodModule
    {
        QString itemSql;           // id and name of every item, in the order the item list shows them
        QString rightsProgram;     // the transactions' program ("CWA500")
        QString entryDialog;       // its entry dialog, reached by class name
        QString idField;           // the row id of the browse
        QString exportProgram;
        QString reportFile;
        // The module package's service; nullptr while the package is not loaded.
        ck::PeriodTransService *(*service)() = nullptr;
    };

    TPeriodWorkForm(const QString &workbenchCode, const PeriodModule &module, QWidget *parent = nullptr);

    QComboBox *cbType = nullptr;   // the base's class combo: the items
    QComboBox *cbYear = nullptr;
    QComboBox *cbMonth = nullptr;
    QLabel *lblType = nullptr;
    QLabel *lblYear = nullptr;
    QLabel *lblMonth = nullptr;

    // Reads the items again, chooses all items and searches (the control
    // panel asks for it by name when the items changed).
    Q_INVOKABLE void ReloadItems();
    void LoadClassList(ck::DataSet &lists, QComboBox *combo) override;
    void QueryData() override;
    void InsertData() override;
    void EditData() override;
    void ViewData() override;
    void ActDeleteExecute() override;
    void ApplyRights() override;
    QString exportProgram() const override { return m_module.exportProgram; }
    QString browseKeyField() const override { return m_module.idField; }
    void ReportGetValue(const QString &name, QVariant &value) override;
    // A new year refills the periods; either searches.
    void cbYearChange();
    void cbMonthChange();
    // The row id of the browse's current row; 0 when none.
    qint64 currentId() const;

protected:
    // Says the module's package is not loaded.
    void sayPackageMissing() const;

private:
    // Opens the entry dialog on `id` (empty: a new transaction).
    void runEntry(const QString &id);
    PeriodModule m_module;
};
