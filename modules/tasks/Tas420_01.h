// TTas420_01Form: the projects per month analysis. For one year, the
// projects started per month and in the year, grouped by item, item class
// or customer, with a line chart of the whole year and its average; the
// open action (and a double click) shows the project list narrowed to the
// row's projects of that year.
#pragma once

#include "TaskAnalysis.h"

#include "corekit/ui/Bas200_Grid.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class ChartView;
}

class TTas420_01Form : public TBas200_11Form
{
    Q_OBJECT

public:
    explicit TTas420_01Form(QWidget *parent = nullptr);
    ~TTas420_01Form() override;

    QLabel *lblYear;
    QComboBox *cbYear;
    QLabel *lblType;
    QComboBox *cbType;
    QPushButton *sbSearch;
    QAction *ActOpen;
    ck::ChartView *DBChart1;

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void dxDBGrid1DblClick() override;

    void sbSearchClick();
    void ActOpenExecute();
    void ActPrintExecute();

private:
    int m_year = 0;
    tas::ProjectGrouping m_grouping = tas::ProjectGrouping::Item;
};
