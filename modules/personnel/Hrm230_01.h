// THrm230_01Form: the staff structure analysis. Counts the employed staff by
// sex, age, native place, education or years of service (HrmReports.h),
// shows the counts or their shares as a bar or pie chart, and prints the
// chart (picture object "Picture1") with the table of the groups.
#pragma once

#include "HrmReports.h"

#include "corekit/data/DataSet.h"
#include "corekit/ui/Bas100_01.h"

class QAction;
class QComboBox;
class QToolBar;

namespace ck {
class ChartView;
}

class THrm230_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit THrm230_01Form(QWidget *parent = nullptr);
    ~THrm230_01Form() override;

    QToolBar *ToolBar1;
    QAction *ActPrint;
    QAction *ActExit;
    QComboBox *ComboBox1;     // dimension
    QComboBox *ComboBox2;     // bar or pie
    QComboBox *ComboBox3;     // values or percentages
    ck::ChartView *DBChart1;
    ck::DataSet ADODataSet1;  // R130_001 label, R130_002 count, R130_003 share

    void SetInterface() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    // Counts again for the chosen dimension.
    void ComboBox1Change();
    // Shows the result as chosen in the chart type and display boxes.
    void showChart();
    void ActPrintExecute();

protected:
    void applyRights() override;

private:
    QDate m_today;
};
