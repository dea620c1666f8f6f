// TTas460_01Form: the resource use analysis. For a range of finishing
// dates, the person-days the finished tasks consumed (multiplier x actual
// work of their work orders) per task category (rolled up the tree),
// project, customer, item class or item, with the number of finished
// tasks, the average per task and each group's share; a chart of the
// sub-categories (or every flat group) and one of the top categories.
#pragma once

#include "TaskAnalysis.h"

#include "corekit/ui/Bas200_Tree.h"
#include "corekit/ui/DateEdit.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class ChartView;
}

class TTas460_01Form : public TBas200_12Form
{
    Q_OBJECT

public:
    explicit TTas460_01Form(QWidget *parent = nullptr);
    ~TTas460_01Form() override;

    QLabel *lblDate;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QLabel *lblType;
    QComboBox *cbType;
    QPushButton *sbSearch;
    QAction *ActOpen;
    ck::ChartView *DBChart1;
    ck::ChartView *DBChart2;

    double FTotalDays = 0;
    double FTotalTasks = 0;
    double FTotalPercent = 0;

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    void sbSearchClick();
    void ActOpenExecute();
    void ActPrintExecute();

private:
    QDate m_from;
    QDate m_to;
    tas::ResourceGrouping m_grouping = tas::ResourceGrouping::TaskClass;
    QHash<qint64, QString> m_projectKeys;
};
