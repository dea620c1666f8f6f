// The task workbench: tasks (TAS510) of a category subtree and a declared-date
// range, with the task commands of the task list (edit, delete, manual
// completion, rework) and the work orders and progress reports of a task.
//
// The entry dialogs belong to the task package and are reached by class name
// only. A dialog offers, as invokable members, OpenData(QString key, QString
// extra), ActInsertExecute() and ActUpdateExecute(); the package exports
// `extern "C" void veTasNotifyTaskSource(int sourceType, const QString &no)`,
// which brings the source document of a deleted task up to date.
#pragma once

#include "shell/VeWork.h"

#include <QtCore/QDateTime>

#include <functional>

class QDialog;

namespace ck {
class Connection;
struct SqlFragment;
}

namespace tasw {

enum class TaskCommand { Update, Delete, Close, Return, NewWork, NewReport };

// The message that refuses `command` for a task in `state` (a TAS120 id);
// empty when the command is allowed.
QString refusal(TaskCommand command, int state);

// The browse statement with its values: tasks joined to category, state,
// customer and responsible employee, declared from `from` to `to` (whole
// days), in `categories` unless empty.
ck::SqlFragment browseQuery(const QDate &from, const QDate &to, const QList<qint64> &categories);

// The state writes check the state in the statement that writes it and
// return false when no row changed (the task moved on meanwhile).
// Completion by hand: from user state `seenState` (5 and up) to 3.
bool completeTask(ck::Connection &db, const QString &taskNo, int seenState, const QDateTime &finished);
// Rework: from 3 to 4, the actual finish cleared.
bool reworkTask(ck::Connection &db, const QString &taskNo);
// Deletes the task while it is planned (state 1).
bool deleteTask(ck::Connection &db, const QString &taskNo);

// The newest work order of a task (by planned start) and the newest progress
// report of any of its work orders (by start date); empty when none.
QString newestWorkOrder(ck::Connection &db, const QString &taskNo);
QString newestReport(ck::Connection &db, const QString &taskNo);

} // namespace tasw

class TTasW00_01Form : public TVeWorkForm
{
    Q_OBJECT

public:
    explicit TTasW00_01Form(QWidget *parent = nullptr);

    enum class EntryCommand { View, Insert, Update };
    // Runs a dialog modally; tests answer it instead.
    using DialogRunner = std::function<int(QDialog &dialog)>;
    static void setDialogRunner(DialogRunner runner);
    // Brings the source document of a deleted task up to date; the task
    // package's routine unless a test sets another.
    using SourceNotifier = std::function<void(int sourceType, const QString &sourceNo)>;
    static void setSourceNotifier(SourceNotifier notifier);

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
    // False (with "UMS10000002") when the list is empty.
    bool hasRows();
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
