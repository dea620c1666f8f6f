// TTas450_01Form: the served customers analysis. For one year, how many
// different customers the tasks of each category (rolled up the tree)
// served per month, with a line chart of the months and their average.
#pragma once

#include "TaskAnalysis.h"

#include "corekit/ui/Bas200_Tree.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class ChartView;
}

class TTas450_01Form : public TBas200_12Form
{
    Q_OBJECT

public:
    explicit TTas450_01Form(QWidget *parent = nullptr);
    ~TTas450_01Form() override;

    QLabel *lblYear;
    QComboBox *cbYear;
    QPushButton *sbSearch;
    QAction *ActOpen;
    ck::ChartView *DBChart1;
    // Months 1..12 and the year 13, the counted pairs once each.
    tas::MonthFigures FMonthTotal{};

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    void sbSearchClick();
    void ActOpenExecute();
    void ActPrintExecute();

private:
    int m_year = 0;
};
