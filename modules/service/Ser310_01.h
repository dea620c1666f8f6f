// TSer310_01Form: the complaint calls, each with its investigations and its
// solutions one at a time, with the dispatch, penalty, compensation and
// returned-goods lines of the solution shown; two navigator sets (calls,
// solutions). Read-only.
#pragma once

#include "SerTrackingForm.h"

class QPlainTextEdit;
class QTabWidget;

class TSer310_01Form : public ser::SerTrackingForm
{
    Q_OBJECT

public:
    explicit TSer310_01Form(QWidget *parent = nullptr);

    ck::BrowseGrid *dbgSer510;
    ck::BrowseGrid *dbgSer521;
    ck::BrowseGrid *dbgSer522;
    ck::BrowseGrid *dbgSer523;
    ck::BrowseGrid *dbgSer524;
    QTabWidget *PageControl1;
    QTabWidget *PageControl2;
    // Investigation detail.
    QLineEdit *edtInvNo, *edtInvestigator, *edtInvDate, *edtInvDept, *edtInvChangedBy, *edtInterviewed, *edtInvPosition,
        *edtInvCreated, *edtInvCreatedBy, *edtInvChanged;
    QPlainTextEdit *memFindings;
    // Solution detail.
    QLineEdit *edtSolNo, *edtSolState, *edtSolCreatedBy, *edtSolCreated, *edtSolDate, *edtSolUser;
    QPlainTextEdit *memSolution;

    void SetInterface() override;

protected:
    void levelChanged(int level) override;

private:
    QStringList m_unitTexts;
};
