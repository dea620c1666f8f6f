// TCsh700_01Form: the balance of each of the user's fund accounts at one
// date, totalled per currency, with a bar chart the user may show.
#pragma once

#include "CshForms.h"

#include "corekit/ui/Bas200_Grid.h"

class QLabel;
class QPushButton;

namespace ck {
class ChartView;
class DateEdit;
}

class TCsh700_01Form : public TBas200_08Form
{
    Q_OBJECT

public:
    explicit TCsh700_01Form(QWidget *parent = nullptr);
    ~TCsh700_01Form() override;

    QLabel *lblDate;
    ck::DateEdit *dtpDate;
    QPushButton *sbSearch;
    ck::ChartView *DBChart1;
    ck::DataSet ADODataSet1;
    csh::CurrencyTotals FTotal;

    ck::DataSet &listData() override;
    void SetInterface() override;
    void sbSearchClick();
    void RefreshEvent() override;
    // Opens the cash book of the current account up to the enquiry's date.
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
};
