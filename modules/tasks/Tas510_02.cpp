/*
 * Builds the task entry dialog from two tables over one set of controls: addRows pairs caption
 * numbers with controls, and bindColumns pairs T510 columns with them and says how each is
 * converted. OpenData keeps the source and hands the task number to openKey; prepareNew passes
 * that source on when a new task is prepared. On saving, fillInput gathers the values and saveTask
 * gets them, its result going back to the base. PrefillFromCall fills controls and saves nothing.
 */
#include "Tas510_02.h"

#include "TaskQueries.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>

using namespace tas;

// The workbenches and other packages open the dialog by class name.
VE_REGISTER_FORM(TTas510_02Form);

TTas510_02Form::TTas510_02Form(QWidget *parent)
    : TaskDocumentDialog(QStringLiteral("TAS510"), Document::Task, QStringLiteral("TAS51002001"), parent)
{
    makeCodeBox();
    edtName = makeText(this, 50, "edtName");
    cbClass = makeCombo(this, "cbClass");
    edtPriority = new QSpinBox(this);
    edtDate = makeDate(this, "edtDate");
    edtRequire = makeDate(this, "edtRequire");
    cbSource = makeCombo(this, "cbSource");
    edtSource = makeText(this, 30, "edtSource");
    makeUnitBox();
    edtWork = makeNumber(this, 999999.99, "edtWork");
    cbCustomer = makeCombo(this, "cbCustomer");
    cbProduct = makeCombo(this, "cbProduct");
    edtSerial = makeText(this, 30, "edtSerial");
    cbManager = makeCombo(this, "cbManager");
    edtPlanStart = makeDate(this, "edtPlanStart");
    edtPlanEnd = makeDate(this, "edtPlanEnd");
    mmDesc = new QPlainTextEdit(this);
    addRows({{"TAS51001002", edtCode, true},
             {"TAS51001003", edtName, true},
             {"TAS51001005", cbClass, true},
             {"TAS51001006", edtPriority},
             {"TAS51001007", edtDate, true},
             {"TAS51001008", edtRequire},
             {"TAS51001009", cbSource},
             {"TAS51001010", edtSource},
             {"TAS51001011", cbUnit},
             {"TAS51001012", edtWork},
             {"TAS51001017", cbCustomer, true},
             {"TAS51001024", cbProduct},
             {"TAS51001029", edtSerial},
             {"TAS51002002", cbManager, true},
             {"TAS51001048", edtPlanStart},
             {"TAS51001049", edtPlanEnd},
             {"TAS51001030", mmDesc}});
    // The Bind kind has to suit how a control is filled: cbClass gets its entries from a query and
    // is bound by id, while cbSource holds plain texts and is bound by position, so the order of
    // those texts matters.
    bindColumns({{"T510_002", edtName, Bind::Text},
                 {"T510_004", cbClass, Bind::Id},
                 {"T510_005", edtPriority, Bind::Integer},
                 {"T510_006", edtDate, Bind::Date},
                 {"T510_007", edtRequire, Bind::Date},
                 {"T510_008", cbSource, Bind::Index},
                 {"T510_009", edtSource, Bind::Trimmed},
                 {"T510_011", cbUnit, Bind::Code},
                 {"T510_012", edtWork, Bind::Number},
                 {"T510_016", cbCustomer, Bind::Id},
                 {"T510_017", cbProduct, Bind::Id},
                 {"T510_018", edtSerial, Bind::Text},
                 {"T510_024", cbManager, Bind::Id},
                 {"T510_025", edtPlanStart, Bind::Date},
                 {"T510_026", edtPlanEnd, Bind::Date},
                 {"T510_019", mmDesc, Bind::Memo}});
    // A QSpinBox starts with the range 0 to 99 and clamps what lies beyond, so without this a
    // priority of 250 would turn into 99.
    edtPriority->setRange(0, 32767);
    cbSource->addItems(loadTexts(QStringLiteral("TAS51001"), 35, 4));
    runAction([this] {
        fillCombo(cbClass, choiceSql(Choice::LeafCategories));
        fillCombo(cbCustomer, choiceSql(Choice::Customers));
        fillCombo(cbProduct, choiceSql(Choice::Products), QStringLiteral(" "));
        fillCombo(cbManager, choiceSql(Choice::Employees));
    });
    setEditable(false);
}

void TTas510_02Form::OpenData(const QString &taskNo, const QString &source)
{
    // Stored before openKey, so that preparing a new task finds the source of this call and not
    // that of an earlier one.
    m_source = source;
    openKey(taskNo);
}

void TTas510_02Form::PrefillFromCall(const QVariantMap &call)
{
    // Keeps the first 50 characters, the same number edtName was made with; a name of 60 loses its
    // last 10.
    edtName->setText(call.value(QStringLiteral("S500_002")).toString().left(50));
    // A task category named like the service category; none leaves it.
    const int cat = cbClass->findText(call.value(QStringLiteral("S100_002")).toString());
    // The match is exact and case-sensitive. No match gives -1, and passing that on would clear
    // the selection instead of keeping it.
    if (cat >= 0)
        cbClass->setCurrentIndex(cat);
    cbSource->setCurrentIndex(1);
    edtSource->setText(call.value(QStringLiteral("S500_001")).toString());
    selectComboId(cbCustomer, call.value(QStringLiteral("S500_017")));
    selectComboId(cbProduct, call.value(QStringLiteral("S500_018")));
    edtSerial->setText(call.value(QStringLiteral("S500_019")).toString());
    // One date of the call becomes both ends of the plan, which makes it a one-day plan; a missing
    // value converts to a null date for both.
    const QDate date = call.value(QStringLiteral("S500_007")).toDate();
    edtPlanStart->setDate(date);
    edtPlanEnd->setDate(date);
    mmDesc->setPlainText(call.value(QStringLiteral("S500_033")).toString());
}

void TTas510_02Form::prepareNew()
{
    prepareDocument(m_source);
}

SaveResult TTas510_02Form::save()
{
    DocumentInput input;
    fillInput(input);
    return saveTask(db(), input);
}
