/*
 * Provides the entry dialog for one project on top of TaskDocumentDialog. The constructor creates
 * the input fields, lays them out as labelled rows and binds them to database columns; the base
 * class calls back into prepareNew() and save() for the parts that differ between documents.
 * Callers start with OpenData() and then choose the mode, as TTas500_01Form does.
 */
#include "Tas500_02.h"

#include "TaskQueries.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>

using namespace tas;

// The workbenches and other packages open the dialog by class name.
VE_REGISTER_FORM(TTas500_02Form);

TTas500_02Form::TTas500_02Form(QWidget *parent)
    : TaskDocumentDialog(QStringLiteral("TAS500"), Document::Project, QStringLiteral("TAS50002001"), parent)
{
    // The fields have to exist before addRows() and bindColumns() receive their pointers,
    // including edtCode from here and cbUnit from makeUnitBox().
    makeCodeBox();
    edtName = makeText(this, 50, "edtName");
    cbClass = makeCombo(this, "cbClass");
    edtPriority = new QSpinBox(this);
    edtPriority->setRange(0, 32767);
    edtDate = makeDate(this, "edtDate");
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
    addRows({{"TAS50001002", edtCode, true},
             {"TAS50001003", edtName, true},
             {"TAS50002002", cbClass, true},
             {"TAS50001005", edtPriority},
             {"TAS50001006", edtDate, true},
             {"TAS50001007", cbSource},
             {"TAS50001008", edtSource},
             {"TAS50001009", cbUnit},
             {"TAS50001010", edtWork},
             {"TAS50001015", cbCustomer, true},
             {"TAS50001022", cbProduct},
             {"TAS50001027", edtSerial},
             {"TAS50001034", cbManager},
             {"TAS50001043", edtPlanStart},
             {"TAS50001044", edtPlanEnd},
             {"TAS50001028", mmDesc}});
    // The Bind kind decides what a field exchanges with its column. The combos differ: an id for
    // class, customer, product and manager, a code for the unit, and the position in the list for
    // cbSource. The project number in edtCode has no entry, as openKey() deals with it.
    bindColumns({{"T500_002", edtName, Bind::Text},
                 {"T500_004", cbClass, Bind::Id},
                 {"T500_005", edtPriority, Bind::Integer},
                 {"T500_006", edtDate, Bind::Date},
                 {"T500_007", cbSource, Bind::Index},
                 {"T500_008", edtSource, Bind::Trimmed},
                 {"T500_010", cbUnit, Bind::Code},
                 {"T500_011", edtWork, Bind::Number},
                 {"T500_015", cbCustomer, Bind::Id},
                 {"T500_016", cbProduct, Bind::Id},
                 {"T500_017", edtSerial, Bind::Text},
                 {"T500_023", cbManager, Bind::Id},
                 {"T500_024", edtPlanStart, Bind::Date},
                 {"T500_025", edtPlanEnd, Bind::Date},
                 {"T500_018", mmDesc, Bind::Memo}});
    // T500_007 stores the position of the entry, so changing the order of these texts would change
    // the meaning of saved projects.
    cbSource->addItems(loadTexts(QStringLiteral("TAS50001"), 35, 2));
    runAction([this] {
        fillCombo(cbClass, choiceSql(Choice::ProjectCategories));
        fillCombo(cbCustomer, choiceSql(Choice::Customers));
        // Product and manager get a blank first entry and can be left open; category and customer
        // have none.
        fillCombo(cbProduct, choiceSql(Choice::Products), QStringLiteral(" "));
        fillCombo(cbManager, choiceSql(Choice::Employees), QStringLiteral(" "));
    });
    // Fields start locked, so a caller that just opens a record, such as BrowseEvent(), shows it
    // without allowing changes.
    setEditable(false);
}

// The second argument is ignored.
void TTas500_02Form::OpenData(const QString &projectNo, const QString &)
{
    openKey(projectNo);
}

void TTas500_02Form::prepareNew()
{
    prepareDocument(QString());
}

// Collects the bound fields into a DocumentInput and returns the result of saveProject()
// unchanged, so the base class learns whether saving worked.
SaveResult TTas500_02Form::save()
{
    DocumentInput input;
    fillInput(input);
    return saveProject(db(), input);
}
