// TTas470_01Form: the employee performance analysis. For a date range, each
// employee's work orders, those of complete tasks, those of tasks in rework
// and the performance ratio; the open action (and a double click) shows
// the work-order list narrowed to the employee's work orders of the range.
#pragma once

#include "TaskAnalysis.h"

#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/DateEdit.h"

class QLabel;
class QPushButton;

class TTas470_01Form : public TBas200_11Form
{
    Q_OBJECT

public:
    explicit TTas470_01Form(QWidget *parent = nullptr);
    ~TTas470_01Form() override;

    QLabel *lblDate;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QPushButton *sbSearch;
    QAction *ActOpen;

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void dxDBGrid1DblClick() override;

    void sbSearchClick();
    void ActOpenExecute();

private:
    QDate m_from;
    QDate m_to;
};
