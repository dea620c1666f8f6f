/*
 * Builds the work-order entry dialog, with its executors as a tick list of employees. OpenData
 * sets the task and clears the rework state before openKey; prepareNew then hands the task on for
 * a new order. ActReworkExecute starts an ordinary insert and turns it into a rework, which locks
 * the task box and makes save pass the task as reworkTask.
 */
#include "Tas520_02.h"

#include "TaskQueries.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>

using namespace tas;

// The workbenches and other packages open the dialog by class name.
VE_REGISTER_FORM(TTas520_02Form);

TTas520_02Form::TTas520_02Form(QWidget *parent)
    : TaskDocumentDialog(QStringLiteral("TAS520"), Document::WorkOrder, QStringLiteral("TAS52002001"), parent)
{
    makeCodeBox();
    cbTask = makeCombo(this, "cbTask");
    lstExecutors = makeCheckList(this, "lstExecutors");
    makeUnitBox();
    edtWork = makeNumber(this, 999999.99, "edtWork");
    edtPlanStart = makeDate(this, "edtPlanStart");
    edtPlanEnd = makeDate(this, "edtPlanEnd");
    edtMulti = new QSpinBox(this);
    // The box would start at 0; setting the range lifts it to 1, so the value is at least 1 from
    // the beginning.
    edtMulti->setRange(1, 1000);
    mmSolution = new QPlainTextEdit(this);
    addRows({{"TAS52001002", edtCode, true},
             {"TAS52001003", cbTask, true},
             {"TAS52001007", lstExecutors, true},
             {"TAS52001011", cbUnit},
             {"TAS52001008", edtWork},
             {"TAS52001009", edtPlanStart, true},
             {"TAS52001010", edtPlanEnd},
             {"TAS52002002", edtMulti},
             {"TAS52002003", mmSolution}});
    bindColumns({{"T520_002", cbTask, Bind::Id},
                 {"T520_003", lstExecutors, Bind::Ids},
                 {"T520_004", cbUnit, Bind::Code},
                 {"T520_005", edtWork, Bind::Number},
                 {"T520_006", edtPlanStart, Bind::Date},
                 {"T520_007", edtPlanEnd, Bind::Date},
                 {"T520_017", edtMulti, Bind::Integer},
                 {"T520_011", mmSolution, Bind::Memo}});
    runAction([this] {
        fillCombo(cbTask, choiceSql(Choice::Tasks));
        // Column 0 is the employee's id and column 1 the name shown; checkedIds later reads the
        // ids back from the ticked entries.
        const auto cursor = db().select(choiceSql(Choice::Employees));
        while (cursor->next())
            addCheckItem(lstExecutors, cursor->value(1).toString(), cursor->value(0));
    });
    // Stays locked until an insert or update action, so a caller that stops after OpenData gets a
    // dialog for reading.
    setEditable(false);
}

void TTas520_02Form::setExecutors(const QList<qint64> &ids)
{
    setCheckedIds(lstExecutors, ids);
}

QList<qint64> TTas520_02Form::executors() const
{
    return checkedIds(lstExecutors);
}

void TTas520_02Form::OpenData(const QString &workNo, const QString &taskNo)
{
    m_task = taskNo;
    // Nothing else clears the flag, so a dialog used again after a rework depends on this.
    m_rework = false;
    openKey(workNo);
}

void TTas520_02Form::ActReworkExecute()
{
    ActInsertExecute();
    m_rework = true;
    // The flag is set only after the insert has begun, so the task box has to be locked by this
    // extra call.
    editableChanged(true);
}

void TTas520_02Form::editableChanged(bool editable)
{
    // The base goes first, or it could enable the task box again after the lock.
    TaskDocumentDialog::editableChanged(editable);
    // A rework order belongs to the task sent back.
    if (m_rework)
        cbTask->setEnabled(false);
}

void TTas520_02Form::prepareNew()
{
    prepareDocument(m_task);
}

SaveResult TTas520_02Form::save()
{
    WorkOrderInput input;
    fillInput(input);
    if (m_rework)
        input.reworkTask = m_task;
    return saveWorkOrder(db(), input);
}
