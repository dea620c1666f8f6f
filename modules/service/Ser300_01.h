// TSer300_01Form: the calls that are not complaints, each with its
// progress reports and the tasks raised from it; three navigator sets
// (calls, reports, tasks). Read-only.
#pragma once

#include "SerTrackingForm.h"

class QPlainTextEdit;
class QTabWidget;

class TSer300_01Form : public ser::SerTrackingForm
{
    Q_OBJECT

public:
    explicit TSer300_01Form(QWidget *parent = nullptr);

    ck::BrowseGrid *dbgSer530;
    ck::BrowseGrid *dbgTas510;
    QTabWidget *PageControl1;
    QTabWidget *PageControl2;
    // Report detail.
    QLineEdit *edtReportNo, *edtReportDate, *edtReporter, *edtFollowUp, *edtCreated, *edtCreatedBy, *edtChanged,
        *edtChangedBy;
    QPlainTextEdit *memReport;
    // Task detail.
    QLineEdit *edtTaskNo, *edtTaskName, *edtTaskState, *edtTaskClass, *edtPriority, *edtDeclared, *edtSourceType,
        *edtSourceNo, *edtUnit, *edtPlanned, *edtPlanStart, *edtPlanEnd;
    QPlainTextEdit *memTask;

    void SetInterface() override;
    void FilterDialogSelectField(int level, const QString &field, QStringList &values) override;

protected:
    void levelChanged(int level) override;

private:
    QStringList m_typeTexts, m_unitTexts;
};
