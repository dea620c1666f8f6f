// TTas200_01Form: the overdue task report. Lists the tasks not complete
// whose actual work exceeds the estimate by at least the units typed
// (compared as stored, in each task's own unit); a double click views the
// task.
#pragma once

#include "TaskForms.h"

class QLineEdit;

class TTas200_01Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit TTas200_01Form(QWidget *parent = nullptr);

    QLabel *lblDate;
    QLineEdit *edtDays;
    QPushButton *sbSearch;

    void SetInterface() override;
    void BrowseEvent() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void sbSearchClick();
};
