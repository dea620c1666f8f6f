// TTas520_02Form: the entry dialog of a work order. OpenData(work-order
// number, task number): an empty number prepares a new work order, for the
// task given. Executors are ticked in a list of employees and kept as a
// bracketed id list with their names for display. ActReworkExecute, after
// OpenData with a completed task, makes the new work order the task's
// rework: saving it sends the task back in the same transaction.
#pragma once

#include "TaskDocumentDialog.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

class TTas520_02Form : public tas::TaskDocumentDialog
{
    Q_OBJECT

public:
    explicit TTas520_02Form(QWidget *parent = nullptr);

    QComboBox *cbTask;
    QListWidget *lstExecutors;
    QDoubleSpinBox *edtWork;
    ck::DateEdit *edtPlanStart;
    ck::DateEdit *edtPlanEnd;
    QSpinBox *edtMulti;
    QPlainTextEdit *mmSolution;

    Q_INVOKABLE void OpenData(const QString &workNo, const QString &taskNo = QString());
    Q_INVOKABLE void ActReworkExecute();
    // Ticks exactly the employees of these ids.
    void setExecutors(const QList<qint64> &ids);
    QList<qint64> executors() const;

protected:
    void prepareNew() override;
    tas::SaveResult save() override;
    void editableChanged(bool editable) override;

private:
    QString m_task;
    bool m_rework = false;
};
