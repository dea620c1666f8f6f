// TTas520_01Form: the work-order list, by planned start (or a date column a
// caller sets) and optionally for one task. A work order with progress
// reports is changed only through its reports.
//
// Another form may drive it: set edtFromDate, edtToDate and FDateColumn,
// click sbSearch, filter through CoreKit's filter dialog and set FRecordCount.
#pragma once

#include "TaskForms.h"

class TTas520_01Form : public tas::TaskListForm
{
    Q_OBJECT

public:
    explicit TTas520_01Form(QWidget *parent = nullptr);
    ~TTas520_01Form() override;

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void sbSearchClick() override;
    // Prints the sheet of the current work order (the user picks the template).
    void ActPrintExecute();

    // The date columns a caller may set: the work order's own and the task's.
    static bool isDateColumn(const QString &column);

protected:
    bool taskHasRows(const QString &taskNo) override;

private:
    // The sheet's customer and machine variables of the work order printed.
    void sheetValue(const QString &name, QVariant &value);
    QStringList m_unitTexts;
};

extern TTas520_01Form *Tas520_01Form;
