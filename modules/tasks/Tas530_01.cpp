/*
 * Lists progress reports for a date range and an optional task, and opens the report dialog to
 * enter, change or view them. The constructor sets up the columns, loads the texts and runs the
 * first search itself. Later searches go through sbSearchClick, which checks the inputs before it
 * opens the query. Update, browse and delete take the number in T530_001 from the current row of
 * ADOQuery1.
 */
#include "Tas530_01.h"

#include "Tas530_02.h"
#include "TaskQueries.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

VE_REGISTER_FORM(TTas530_01Form);

TTas530_01Form *Tas530_01Form = nullptr;

using namespace tas;

TTas530_01Form::TTas530_01Form(QWidget *parent) : TaskListForm(QStringLiteral("TAS530"), parent)
{
    Tas530_01Form = this;
    FDateColumn = QStringLiteral("T530_005");
    addTaskBox(QStringLiteral("TAS53001004"));
    addDateRange(QStringLiteral("TAS53001045"));
    addSearchButton(QStringLiteral("TAS53001044"));
    const QString date = QStringLiteral("yyyy-mm-dd");
    // The last two entries, T530_015 and T530_010, have width 0 and a closing false: they belong
    // to the column set without taking room in the grid.
    setTaskColumns({{"T530_001", "TAS53001002", 100},
                    {"T530_002", "TAS53001003", 100},
                    {"T510_001", "TAS53001004", 100},
                    {"T510_005", "TAS53001005", 50, Qt::AlignRight},
                    {"T510_002", "TAS53001006", 150},
                    {"T100_002", "TAS53001007", 90},
                    {"T530_003", "TAS53001008", 70, Qt::AlignRight, "0.00%"},
                    {"T520_019", "TAS53001009", 120},
                    {"T530_004", "TAS53001010", 70, Qt::AlignRight, "0.00"},
                    {"FUnit", "TAS53001011", 50},
                    {"T530_005", "TAS53001012", 90, {}, date},
                    {"T530_006", "TAS53001013", 90, {}, date},
                    {"W150_002", "TAS53001014", 80},
                    {"W150_003", "TAS53001015", 120},
                    {"T530_017", "TAS53001016", 100},
                    {"T530_018", "TAS53001017", 70, Qt::AlignRight, "0.00"},
                    {"O150_002", "TAS53001018", 80},
                    {"O150_003", "TAS53001019", 140},
                    {"I150_002", "TAS53001025", 80},
                    {"I150_003", "TAS53001026", 120},
                    {"I120_003", "TAS53001029", 90},
                    {"T510_018", "TAS53001027", 90},
                    {"T530_009", "TAS53001034", 120},
                    {"T120_003", "TAS53001035", 70},
                    {"T530_008", "TAS53001033", 200},
                    {"T530_011", "TAS53001036", 120},
                    {"T530_012", "TAS53001037", 70},
                    {"T530_013", "TAS53001038", 120},
                    {"T530_014", "TAS53001039", 70},
                    {"T530_015", "TAS53001032", 0, {}, QString(), false},
                    {"T530_010", QString(), 0, {}, QString(), false}});
    addCalcField(QStringLiteral("FUnit"), 5, QStringLiteral("TAS53001011"));
    // Turns the unit code in T530_007 into its text for each row; the work-order list does the
    // same from T520_004.
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &r) {
        r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, r.value(QStringLiteral("T530_007"))));
    });
    runAction([this] { SetInterface(); });
    // Has to come after SetInterface, since the rows loaded here need m_unitTexts for FUnit. The
    // work-order list, in contrast, waits for its caller or the user.
    runAction([this] { sbSearchClick(); });
}

TTas530_01Form::~TTas530_01Form()
{
    // Clears the pointer only if it still names this form; a list made later keeps its own entry
    // when this one goes.
    if (Tas530_01Form == this)
        Tas530_01Form = nullptr;
}

void TTas530_01Form::SetInterface()
{
    TaskListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS53001001"), 1));
    // The codes in T530_007 are looked up in these texts, so their number and order must fit the
    // stored codes.
    m_unitTexts = loadTexts(QStringLiteral("TAS53001"), 40, 4);
}

bool TTas530_01Form::taskHasRows(const QString &taskNo)
{
    return taskHasReports(db(), taskNo);
}

void TTas530_01Form::sbSearchClick()
{
    // If either check fails, the rows shown before remain.
    if (!checkTaskBox() || !checkRange())
        return;
    // No column name is passed, unlike in the work-order list, so a changed FDateColumn does not
    // alter this query.
    const ck::SqlFragment q = reportListQuery(edtTasks->text().trimmed(), edtFromDate->date(), edtToDate->date());
    openList(q.sql, q.params, kReportListOrder);
}

void TTas530_01Form::InsertEvent()
{
    TaskListForm::InsertEvent();
    TTas530_02Form dialog(this);
    // An empty number means a new report. The task in the search box is not handed over, so the
    // dialog starts without one.
    dialog.OpenData(QString());
    dialog.ActInsertExecute();
    runDialog(dialog);
}

void TTas530_01Form::UpdateEvent()
{
    TaskListForm::UpdateEvent();
    TTas530_02Form dialog(this);
    dialog.OpenData(ADOQuery1.value(QStringLiteral("T530_001")).toString());
    // Needs the report loaded by OpenData first; BrowseEvent omits this step and leaves the dialog
    // as OpenData set it up.
    dialog.ActUpdateExecute();
    runDialog(dialog);
}

void TTas530_01Form::BrowseEvent()
{
    TaskListForm::BrowseEvent();
    TTas530_02Form dialog(this);
    dialog.OpenData(ADOQuery1.value(QStringLiteral("T530_001")).toString());
    runDialog(dialog);
}

void TTas530_01Form::DeleteEvent()
{
    TaskListForm::DeleteEvent();
    // Only the exact text Y counts as true; an empty parameter or a small y gives false. The value
    // is read at each deletion, so a changed parameter applies without reopening the list.
    const bool allowed = Commfun::GetSysParams(db(), QStringLiteral("TAS0009")) == QLatin1String("Y");
    // A refused or failed deletion is reported by showResult, after which the action is broken
    // off.
    if (!showResult(deleteReport(db(), ADOQuery1.value(QStringLiteral("T530_001")).toString(), allowed)))
        ck::abortAction();
}

void TTas530_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // Adds no names of its own, so the report gets what the base supplies.
    TaskListForm::ReportGetValue(name, value);
}
