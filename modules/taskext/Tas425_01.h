// TTas425_01Form: the monthly installation analysis. For one year, the
// installation tasks (category 3) per month of their actual start, per
// product, product class or customer, with a line chart of the year and
// its average; the open action (and a double click) shows the task list
// narrowed to the row's installations of that year.
#pragma once

#include "InstallAnalysis.h"

#include "corekit/ui/Bas200_Grid.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class ChartView;
}

class TTas425_01Form : public TBas200_11Form
{
    Q_OBJECT

public:
    explicit TTas425_01Form(QWidget *parent = nullptr);
    ~TTas425_01Form() override;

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
    qrtas::InstallGrouping m_grouping = qrtas::InstallGrouping::Product;
};
