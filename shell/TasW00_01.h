// The task workbench: tasks (TAS510) of a category subtree and a declared-date
// range, with the task commands of the task list (edit, delete, manual
// completion, rework) and the work orders and progress reports of a task.
//
// The task rules are the task package's: the workbench asks the service the
// package registers (tas::TaskService) and opens the package's entry
// dialogs by class name. A dialog offers, as invokable members,
// OpenData(QString key, QString extra), ActInsertExecute(),
// ActUpdateExecute() and, on the work order, ActReworkExecute(). Without
// the package loaded the commands say so and change nothing.
#pragma once

#include "shell/VeWork.h"

#include <QtCore/QDateTime>

#include <functional>

class QDialog;

namespace tas {
class TaskService;
}

class TTasW00_01Form : public TVeWorkForm
{
    Q_OBJECT

public:
    explicit TTasW00_01Form(QWidget *parent = nullptr);

    enum class EntryCommand { View, Insert, Update, Rework };

    void QueryData() override;
    void InsertData() override;
    void EditData() override;
    void ViewData() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void ApplyRights() override;
    void LoadClassList(ck::DataSet &lists, QComboBox *combo) override;
    // The states of the state column.
    void FilterDialogSelectField(const QString &field, QStringList &values) override;
    QString reportFile() const override { return QStringLiteral("TAS510.frf"); }
    QString exportProgram() const override { return QStringLiteral("TAS510"); }

    // The task commands (the base's delete asks before it checks the state).
    void ActDeleteExecute() override;
    void ActCloseExecute();
    void ActReturnExecute();
    void ActOpenTaskExecute();
    void ActNewTaskExecute();
    void ActOpenReportExecute();
    void ActNewReportExecute();
    void ActTas100Execute();

    QList<qint64> classIds() const { return m_classIds; }
    bool stateColours() const { return m_stateColours; }

    QAction *ActClose, *ActReturn, *ActOpenTask, *ActNewTask, *ActOpenReport, *ActNewReport;

private:
    // The task package's service; nullptr (with a message) when it is not loaded.
    tas::TaskService *taskService() const;
    // The message refusing `command` for the current task; false when refused.
    bool allowed(int command);
    QString currentTask() const;
    int currentState() const;
    // Opens an entry dialog of the package; the dialog's result, or -1 when
    // it could not be opened (a message said why).
    int runEntryDialog(const QString &className, const QString &key, const QString &extra, EntryCommand command);
    // Searches again and returns to `taskNo` when it is still listed.
    void searchAndLocate(const QString &taskNo);

    QList<qint64> m_classIds;
    bool m_stateColours = false;
    QStringList m_sourceTexts;
    QStringList m_unitTexts;
};
