// TTas440_01Form: the unfinished task analysis. For a date range, the tasks
// of each category (rolled up the tree) in every state that does not count
// as finished, one column per such state built from the states table at
// every search; a bar chart of every row's total and a pie of the current
// row's states. The open action shows the task list narrowed to the row's
// unfinished tasks.
#pragma once

#include "TaskAnalysis.h"

#include "corekit/ui/Bas200_Tree.h"
#include "corekit/ui/DateEdit.h"

class QLabel;
class QPushButton;

namespace ck {
class ChartView;
}

class TTas440_01Form : public TBas200_12Form
{
    Q_OBJECT

public:
    explicit TTas440_01Form(QWidget *parent = nullptr);
    ~TTas440_01Form() override;

    QLabel *lblDate;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QPushButton *sbSearch;
    QAction *ActOpen;
    ck::ChartView *DBChart1;
    ck::ChartView *DBChart2;

    // The unfinished states of the last search (the columns "F" + id).
    QList<tas::TaskState> FStates;
    // Per state and the sum (last), the counted tasks once each.
    QList<double> FTotals;

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void ADODataSet1AfterScroll() override;
    void dxDBTreeList1DblClick() override;

    void sbSearchClick();
    void ActOpenExecute();
    void ActPrintExecute();

private:
    bool m_filling = false;
    QDate m_from;
    QDate m_to;
};
