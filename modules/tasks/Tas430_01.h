// TTas430_01Form: the completion time analysis. The finished tasks of a
// range of finishing dates per category (rolled up the tree) in six
// duration buckets of days, weeks or months, with a chart of the buckets
// of the whole result and one of the current row; the open action shows
// the task list narrowed to the row's finished tasks of the range.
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

class TTas430_01Form : public TBas200_12Form
{
    Q_OBJECT

public:
    explicit TTas430_01Form(QWidget *parent = nullptr);
    ~TTas430_01Form() override;

    QLabel *lblDate;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QLabel *lblType;
    QComboBox *cbType;
    QPushButton *sbSearch;
    QAction *ActOpen;
    ck::ChartView *DBChart1;
    ck::ChartView *DBChart2;

    // Buckets 0..5 and their sum 6, over the counted tasks once each.
    std::array<double, 7> FTotals{};

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void ADODataSet1AfterScroll() override;
    void dxDBTreeList1DblClick() override;

    void sbSearchClick();
    void ActOpenExecute();
    void ActPrintExecute();

    // Caption of bucket column 1..6 with the unit word of the chosen unit.
    QString bucketCaption(int bucket) const;

private:
    bool m_filling = false;
    QDate m_from;
    QDate m_to;
};
