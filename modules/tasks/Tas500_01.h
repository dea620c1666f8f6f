// TTas500_01Form: the project list: all projects or those in plan, execute
// or complete; completes a project with the completion date of its task
// that started last; edits and deletes planned projects.
#pragma once

#include "TaskForms.h"

class QComboBox;

class TTas500_01Form : public tas::TaskListForm
{
    Q_OBJECT

public:
    explicit TTas500_01Form(QWidget *parent = nullptr);
    ~TTas500_01Form() override;

    QLabel *lblStatus;
    QComboBox *cbStatus;

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void FilterDialogSelectField(const QString &field, QStringList &values) override;
    void sbSearchClick() override;
    void Action1Execute();   // complete

private:
    QStringList m_typeTexts;
    QStringList m_unitTexts;
};

extern TTas500_01Form *Tas500_01Form;
