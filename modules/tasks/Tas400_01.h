// TTas400_01Form: the task count analysis. For a date range, how many tasks
// were counted and how many of them were finished, grouped by task category
// (rolled up over the category tree), by item class or by customer, with a
// chart of the grand totals and one of the current row and its siblings.
// The open action (and a double click) shows the task list narrowed to
// exactly the tasks the row counts.
#pragma once

#include "TaskAnalysis.h"

#include "corekit/analysis/AnalysisForm.h"

#include "corekit/ui/Bas200_Tree.h"
#include "corekit/ui/DateEdit.h"

#include <functional>

class QAbstractItemView;
class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class ChartView;
}

namespace tas {

// The category box of the task analyses: all categories, then each.
void fillCategoryBox(QComboBox *box);
// Opens the task list (modal) on the tasks that a row of a task analysis
// counts in its total: the range on the session's AByTotal column, then
// the row's category (with those below it), item class or customer.
void openCountedTasks(const QDate &from, const QDate &to, Grouping grouping, qint64 id, const QString &name,
                      const QVariant &category);

} // namespace tas

class TTas400_01Form : public TBas200_12Form
{
    Q_OBJECT

public:
    explicit TTas400_01Form(QWidget *parent = nullptr);
    ~TTas400_01Form() override;

    QLabel *lblDate;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QLabel *lblClass;
    QComboBox *cbClass;
    QLabel *lblType;
    QComboBox *cbType;
    QPushButton *sbSearch;
    QAction *ActOpen;
    ck::ChartView *DBChart1;
    ck::ChartView *DBChart2;
    ck::DataSet ADODataSet2;    // the grand totals chart
    ck::DataSet ADODataSet3;    // the current row and its siblings

    double FTotalSum = 0;
    double FFinishSum = 0;

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void ADODataSet1AfterScroll() override;
    void dxDBTreeList1DblClick() override;

    void sbSearchClick();
    void ActOpenExecute();
    void ActPrintExecute();

private:
    void rebuildTotalChart();
    bool m_filling = false;
    QDate m_from;    // the range of the shown results
    QDate m_to;
    tas::Grouping m_grouping = tas::Grouping::TaskClass;
    QVariant m_category;
};
