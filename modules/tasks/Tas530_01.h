// TTas530_01Form: the progress report list, by report start date and
// optionally for one task. Deleting a report removes its detail rows with
// it and refreshes its work order; reports of completed tasks are deleted
// only while parameter "TAS0009" allows it.
#pragma once

#include "TaskForms.h"

class TTas530_01Form : public tas::TaskListForm
{
    Q_OBJECT

public:
    explicit TTas530_01Form(QWidget *parent = nullptr);
    ~TTas530_01Form() override;

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void sbSearchClick() override;

protected:
    bool taskHasRows(const QString &taskNo) override;

private:
    QStringList m_unitTexts;
};

extern TTas530_01Form *Tas530_01Form;
