/*
 * Lists tasks by category and date range and lets the user complete them, send them back for
 * rework, edit, add, browse and delete them. The constructor builds controls, columns and actions,
 * loads the texts and runs the first search. Each search combines the date column, the range and
 * the chosen category with those below it. Commands on an existing task pass its state in T510_003
 * to refusal() first, and an empty answer lets them continue. Entry happens in TTas510_02Form,
 * rework in TTas520_02Form.
 */
#include "Tas510_01.h"

#include "Tas510_02.h"
#include "Tas520_02.h"
#include "TaskAnalysis.h"
#include "TaskQueries.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/Icons.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

// The resource use analysis opens this form by its class name as text, so renaming the class means
// changing that text too.
VE_REGISTER_FORM(TTas510_01Form);

// Refers to the instance created last and is null when that one has been destroyed.
TTas510_01Form *Tas510_01Form = nullptr;

using namespace tas;

TTas510_01Form::TTas510_01Form(QWidget *parent) : TaskListForm(QStringLiteral("TAS510"), parent)
{
    Tas510_01Form = this;
    // The starting date column for searches. sbSearchClick() checks it again each time, because it
    // may hold something else by then.
    FDateColumn = QStringLiteral("T510_006");
    lblClass = new QLabel(Panel1);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    cbClass = makeCombo(Panel1, "cbClass");
    lblClass->setBuddy(cbClass);
    Panel1Layout->addWidget(lblClass);
    Panel1Layout->addWidget(cbClass);
    // The search reads the two date edits and the report prints them with their label, so the
    // range has to be added before the first search at the end of the constructor.
    addDateRange(QStringLiteral("TAS51001044"));
    addSearchButton(QStringLiteral("TAS51001043"));

    const QString date = QStringLiteral("yyyy-mm-dd");
    setTaskColumns({{"T510_001", "TAS51001002", 100},
                    {"T510_002", "TAS51001003", 160},
                    {"T120_003", "TAS51001004", 70},
                    {"T100_002", "TAS51001005", 90},
                    {"T510_005", "TAS51001006", 50, Qt::AlignRight},
                    {"T510_006", "TAS51001007", 90, {}, date},
                    {"T510_007", "TAS51001008", 90, {}, date},
                    {"FType", "TAS51001009", 70},
                    {"T510_009", "TAS51001010", 100},
                    {"FUnit", "TAS51001011", 50},
                    {"T510_012", "TAS51001012", 70, Qt::AlignRight, "0.00"},
                    {"T510_025", "TAS51001048", 90, {}, date},
                    {"T510_026", "TAS51001049", 90, {}, date},
                    {"T510_013", "TAS51001013", 70, Qt::AlignRight, "0.00"},
                    {"T510_027", "TAS51001050", 90, {}, date},
                    {"T510_028", "TAS51001051", 90, {}, date},
                    {"T510_014", "TAS51001014", 70, Qt::AlignRight, "0.00%"},
                    {"T510_015", "TAS51001015", 50, Qt::AlignRight},
                    {"O150_002", "TAS51001016", 80},
                    {"O150_003", "TAS51001017", 140},
                    {"I150_002", "TAS51001023", 80},
                    {"I150_003", "TAS51001024", 120},
                    {"I120_003", "TAS51001026", 90},
                    {"T510_018", "TAS51001029", 90},
                    {"T510_020", "TAS51001031", 120},
                    {"T510_021", "TAS51001032", 70},
                    {"T510_022", "TAS51001033", 120},
                    {"T510_023", "TAS51001034", 70},
                    {"T120_005", QString(), 0, {}, QString(), false}});
    // These two columns are calculated: the query delivers the codes T510_008 and T510_011, and
    // the handler below turns them into texts.
    addCalcField(QStringLiteral("FType"), 20, QStringLiteral("TAS51001009"));
    addCalcField(QStringLiteral("FUnit"), 5, QStringLiteral("TAS51001011"));
    // Runs for the records of the list as they are calculated and uses the texts held at that
    // time, which is why SetInterface() comes before the first search.
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &r) {
        r.setValue(QStringLiteral("FType"), codeText(m_typeTexts, r.value(QStringLiteral("T510_008"))));
        r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, r.value(QStringLiteral("T510_011"))));
    });
    // Printing lets the user choose the template.
    FReportFile.clear();
    Action1->setVisible(true);
    Action1->setIcon(ck::actionIcon(QStringLiteral("ActClose")));   // as the workbench's
    Action2->setVisible(true);
    Action2->setIcon(ck::actionIcon(QStringLiteral("ActReturn")));   // as the workbench's
    connect(Action1, &QAction::triggered, this, &TTas510_01Form::Action1Execute);
    connect(Action2, &QAction::triggered, this, &TTas510_01Form::Action2Execute);
    // Texts and combo entries are loaded first, since the search below depends on both.
    runAction([this] {
        SetInterface();
        useStateColours();
    });
    // Completing and rework hang on the same right, so a user has both actions or neither.
    Action1->setEnabled(hasRight(1));
    Action2->setEnabled(hasRight(1));
    // Reacts to a choice by the user; setting the index in SetInterface() does not trigger a
    // search.
    connect(cbClass, &QComboBox::activated, this, [this] { runAction([this] { sbSearchClick(); }); });
    runAction([this] { sbSearchClick(); });
}

TTas510_01Form::~TTas510_01Form()
{
    // Leaves the pointer alone when a newer instance has taken it over.
    if (Tas510_01Form == this)
        Tas510_01Form = nullptr;
}

void TTas510_01Form::SetInterface()
{
    TaskListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS51001001"), 1));
    lblClass->setText(Commfun::GetDBString(QStringLiteral("TAS51001005"), 1));
    Action1->setText(Commfun::GetDBString(QStringLiteral("TAS51001046"), 1));
    Action2->setText(Commfun::GetDBString(QStringLiteral("TAS51001047"), 1));
    m_typeTexts = loadTexts(QStringLiteral("TAS51001"), 35, 4);
    m_unitTexts = unitTexts();
    fillCombo(cbClass, choiceSql(Choice::Categories), Commfun::GetDBString(QStringLiteral("TAS51001045"), 1));
    // Goes back to the first entry each time the texts are loaded. The project list, in contrast,
    // restores the earlier position.
    cbClass->setCurrentIndex(0);
}

void TTas510_01Form::sbSearchClick()
{
    // With a range that is not accepted the method ends here, and the list keeps its present rows.
    if (!checkRange())
        return;
    // The date column comes from a fixed list; anything else falls back.
    if (!isTaskDateColumn(FDateColumn))
        FDateColumn = QStringLiteral("T510_006");
    // An entry without an id gives an invalid value and so an empty category list. A real category
    // is widened to its whole branch: if 8 lies below 5, choosing 5 searches for 5 and 8.
    const QVariant cat = comboId(cbClass);
    const ck::SqlFragment q = taskListQuery(FDateColumn, edtFromDate->date(), edtToDate->date(),
                                            cat.isValid() ? categoryAndBelow(db(), cat.toLongLong()) : QList<qint64>());
    openList(q.sql, q.params, kTaskListOrder);
}

// Lets another form preset the category, as the resource use analysis does with T510_004. Returns
// true when the column is one this form handles and false otherwise. It just sets the combo; the
// list changes with the next search.
bool TTas510_01Form::driveSelect(const QString &column, const QVariant &value)
{
    if (column.compare(QLatin1String("T510_004"), Qt::CaseInsensitive) != 0)
        return false;
    selectComboId(cbClass, value);
    return true;
}

void TTas510_01Form::Action1Execute()
{
    // A closed or empty list has no current task to complete.
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty())
        return;
    runAction([this] {
        // The number is taken before anything is refreshed, while the current row is still the one
        // the user chose.
        const QString task = ADOQuery1.value(QStringLiteral("T510_001")).toString();
        const QString why = refusal(Command::CompleteTask, ADOQuery1.value(QStringLiteral("T510_003")).toInt());
        if (!why.isEmpty()) {
            Commfun::ShowMsg(why, 0);
            return;
        }
        if (Commfun::ShowDialog(QStringLiteral("UMS10000315"), 0, 0) != ck::kAnswerYes)
            return;
        // The completion date comes from the database server, so a wrong clock on the workstation
        // does not affect it.
        const bool ok = showResult(completeTask(db(), task, Commfun::GetServerDate(db())));
        // The list is read again even after a failure, so that it shows the state actually stored;
        // the success message alone depends on ok. The record count is taken after the requery
        // because the number of rows may have changed.
        ADOQuery1.requery();
        takeRecordCount();
        setQueryAgain(true);
        if (ok)
            Commfun::ShowMsg(QStringLiteral("UMS10000316"), 0);
    });
}

void TTas510_01Form::Action2Execute()
{
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty())
        return;
    runAction([this] {
        const QString task = ADOQuery1.value(QStringLiteral("T510_001")).toString();
        // Rework has its own rule in refusal(), separate from the one for completing.
        const QString why = refusal(Command::ReworkTask, ADOQuery1.value(QStringLiteral("T510_003")).toInt());
        if (!why.isEmpty()) {
            Commfun::ShowMsg(why, 0);
            return;
        }
        // The new work order and the task's way back are saved together.
        TTas520_02Form dialog(this);
        // The empty order number asks for a new work order, and the second argument ties it to the
        // task. The rework mode is set after that, on the opened record.
        dialog.OpenData(QString(), task);
        dialog.ActReworkExecute();
        // If the dialog is not accepted, the list stays as it was and no message appears.
        if (runDialog(dialog) != QDialog::Accepted)
            return;
        // The task is found again by its number only.
        sbSearchClick();
        // The search has rebuilt the rows, so the cursor is put back on the task by its number.
        ADOQuery1.locate(QStringLiteral("T510_001"), task);
        setQueryAgain(true);
        Commfun::ShowMsg(QStringLiteral("UMS10000318"), 0);
    });
}

void TTas510_01Form::UpdateEvent()
{
    TaskListForm::UpdateEvent();
    const QString why = refusal(Command::EditTask, ADOQuery1.value(QStringLiteral("T510_003")).toInt());
    if (!why.isEmpty()) {
        Commfun::ShowMsg(why, 0);
        // abortAction() leaves the method, which is why no return is needed before the dialog
        // code.
        ck::abortAction();
    }
    TTas510_02Form dialog(this);
    // Load first, then switch to editing, then run: the mode applies to the record that is already
    // open.
    dialog.OpenData(ADOQuery1.value(QStringLiteral("T510_001")).toString());
    dialog.ActUpdateExecute();
    runDialog(dialog);
}

void TTas510_01Form::InsertEvent()
{
    TaskListForm::InsertEvent();
    TTas510_02Form dialog(this);
    // The empty number stands for a new task, as with projects.
    dialog.OpenData(QString());
    dialog.ActInsertExecute();
    runDialog(dialog);
}

void TTas510_01Form::BrowseEvent()
{
    TaskListForm::BrowseEvent();
    TTas510_02Form dialog(this);
    // The dialog is run straight after loading, without choosing the edit or insert mode.
    dialog.OpenData(ADOQuery1.value(QStringLiteral("T510_001")).toString());
    runDialog(dialog);
}

void TTas510_01Form::DeleteEvent()
{
    // A task whose state forbids deletion is turned away before the base class step begins.
    const QString why = refusal(Command::DeleteTask, ADOQuery1.value(QStringLiteral("T510_003")).toInt());
    if (!why.isEmpty()) {
        Commfun::ShowMsg(why, 0);
        ck::abortAction();
    }
    TaskListForm::DeleteEvent();
    // When the deletion fails, showResult() returns false and the event is aborted instead of
    // ending normally.
    if (!showResult(deleteTask(db(), ADOQuery1.value(QStringLiteral("T510_001")).toString())))
        ck::abortAction();
}

void TTas510_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The names below are answered from the controls as they stand when the report is printed, so
    // a category or date changed since the last search appears there too.
    TaskListForm::ReportGetValue(name, value);
    if (name == QLatin1String("AType"))
        value = lblClass->text();
    else if (name == QLatin1String("ATypeValue"))
        value = cbClass->currentText();
    else if (name == QLatin1String("ADate"))
        value = lblDate->text();
    else if (name == QLatin1String("AFromDate"))
        value = edtFromDate->text();
    else if (name == QLatin1String("AToDate"))
        value = edtToDate->text();
}

void TTas510_01Form::FilterDialogSelectField(const QString &field, QStringList &values)
{
    TaskListForm::FilterDialogSelectField(field, values);
    if (field.compare(QLatin1String("T120_003"), Qt::CaseInsensitive) == 0) {
        // Adds the complete list of state names as filter values, where the project list takes the
        // first three.
        values.append(stateNames(db()));
    }
}
