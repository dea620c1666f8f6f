// TTas510_01Form: the task list. Lists the tasks whose date column lies in
// the range, optionally for a category and everything below it; completes
// tasks in a user state, sends completed tasks back for rework with a new
// work order, edits tasks not under way and deletes planned ones.
//
// Another form may drive it before showing it: set edtFromDate, edtToDate,
// FDateColumn (one of the six task date columns), pick an entry of cbClass,
// click sbSearch, then filter the list through CoreKit's filter dialog.
#pragma once

#include "TaskForms.h"

class QComboBox;

class TTas510_01Form : public tas::TaskListForm
{
    Q_OBJECT

public:
    explicit TTas510_01Form(QWidget *parent = nullptr);
    ~TTas510_01Form() override;

    QLabel *lblClass;
    QComboBox *cbClass;

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void FilterDialogSelectField(const QString &field, QStringList &values) override;
    void sbSearchClick() override;
    // The category box stands for T510_004.
    bool driveSelect(const QString &column, const QVariant &value) override;

    void Action1Execute();   // complete
    void Action2Execute();   // rework

private:
    QStringList m_typeTexts;
    QStringList m_unitTexts;
};

// The unit's form variable: the list made last, while it lives.
extern TTas510_01Form *Tas510_01Form;
