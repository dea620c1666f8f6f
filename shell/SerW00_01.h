// The service workbench: incoming calls (SER500) of a category subtree and a
// call-date range, edited in the call entry dialog, deleted, and turned into
// task plans: the call's task is opened, or a new task is prefilled from the
// call.
//
// The call rules are the service package's: the workbench asks the service
// the package registers (ser::SerService) and opens the package's call
// dialog by class name (OpenData(QString key, QString call),
// ActInsertExecute(), ActUpdateExecute()). The task dialog belongs to the
// task package and is reached by class name too: OpenData(QString key,
// QString extra), ActInsertExecute() and PrefillFromCall(QVariantMap) with
// the call's columns. Without a package the commands say so and change
// nothing.
#pragma once

#include "shell/VeWork.h"

#include <functional>

class QDialog;

namespace ser {
class SerService;
}

class TSerW00_01Form : public TVeWorkForm
{
    Q_OBJECT

public:
    explicit TSerW00_01Form(QWidget *parent = nullptr);


    void QueryData() override;
    void InsertData() override;
    void EditData() override;
    void ViewData() override;
    void ApplyRights() override;
    void LoadClassList(ck::DataSet &lists, QComboBox *combo) override;
    QString reportFile() const override { return QStringLiteral("SER510.frf"); }
    QString exportProgram() const override { return QStringLiteral("SER500"); }

    // The state is checked before the delete question, which comes once.
    void ActDeleteExecute();
    void ActOpenTaskExecute();
    void ActNewTaskExecute();

    QList<qint64> classIds() const { return m_classIds; }
    bool stateColours() const { return m_stateColours; }

    QAction *ActOpenTask, *ActNewTask;

private:
    ser::SerService *callService() const;
    QString currentCall() const;
    int currentState() const;
    // Opens a package's entry dialog; `prepare` runs after OpenData and the
    // action. The dialog's result, or -1 when it could not be opened.
    enum class Entry { View, Insert, Update };
    int runEntryDialog(const QString &className, const QString &key, Entry entry,
                       const std::function<bool(QDialog &)> &prepare = {});
    // Searches again and stands on `callNo` when it is still listed.
    void searchAndLocate(const QString &callNo);

    QList<qint64> m_classIds;
    bool m_stateColours = false;
    QStringList m_typeTexts, m_kindTexts;
};
