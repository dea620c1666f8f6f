// TTas210_01Form: the work assignment query. The work orders whose planned
// start lies in a date range (the current week when it opens), one row per
// executor or one per work order under the task's customer; a double click
// views the task.
#pragma once

#include "TaskAnalysis.h"

#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/DateEdit.h"

class QComboBox;
class QLabel;
class QPushButton;

class TTas210_01Form : public TBas200_11Form
{
    Q_OBJECT

public:
    explicit TTas210_01Form(QWidget *parent = nullptr);

    QLabel *lblType;
    QComboBox *cbType;
    QLabel *lblOption;
    QComboBox *cbOption;
    QLabel *lblDate;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QPushButton *sbSearch;

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void dxDBGrid1DblClick() override;
    void sbSearchClick();
};
