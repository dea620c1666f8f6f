// TTas410_01Form: the monthly task count analysis. For one year, per group
// (task category rolled up over the tree, item class or customer) and
// month: tasks counted, finished and the finished share, then the year;
// a line chart of the year's months; drill-down into the task list.
#pragma once

#include "TaskAnalysis.h"

#include "corekit/ui/Bas200_Tree.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class ChartView;
}

class TTas410_01Form : public TBas200_12Form
{
    Q_OBJECT

public:
    explicit TTas410_01Form(QWidget *parent = nullptr);
    ~TTas410_01Form() override;

    QLabel *lblYear;
    QComboBox *cbYear;
    QLabel *lblClass;
    QComboBox *cbClass;
    QLabel *lblType;
    QComboBox *cbType;
    QPushButton *sbSearch;
    QAction *ActOpen;
    ck::ChartView *DBChart1;

    // The footers: index 1..12 the months, 13 the year.
    tas::MonthFigures FMonthTotal{};
    tas::MonthFigures FMonthFinish{};

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    void sbSearchClick();
    void ActOpenExecute();
    void ActPrintExecute();

    // Caption of month band 1..12, 13 the year band, and its text id.
    QString bandCaption(int month) const;
    static QString bandTextId(int month);

private:
    void defineColumns();
    int m_year = 0;
    tas::Grouping m_grouping = tas::Grouping::TaskClass;
    QVariant m_category;
};
