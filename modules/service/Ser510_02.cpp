/*
 * Edits one SER510 record in a dialog of labelled rows. The constructor builds the controls and
 * fills the two choice boxes; after that values travel by column name, from the record into the
 * controls through showValues and back through readValues. save hands the collected input to
 * saveInvestigation, and controlOf turns a reported problem back into the control it concerns.
 */
#include "Ser510_02.h"

#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

using namespace ser;

VE_REGISTER_FORM(TSer510_02Form);

TSer510_02Form::TSer510_02Form(QWidget *parent)
    : SerEntryDialog(Document::Investigation, QStringLiteral("SER51002001"), parent)
{
    makeCodeBox();
    cbCall = makeCombo(this, "cbCall");
    edtDate = makeDate(this, "edtDate");
    cbEmployee = makeCombo(this, "cbEmployee");
    edtPerson = makeText(this, 20, "edtPerson");
    edtDept = makeText(this, 20, "edtDept");
    edtPosition = makeText(this, 20, "edtPosition");
    edtPhone = makeText(this, 20, "edtPhone");
    mmFindings = new QPlainTextEdit(this);
    mmFindings->setObjectName(QStringLiteral("mmFindings"));
    // The four rows flagged true are the same four controls that controlOf finds by field name.
    addRows({{"SER51001035", edtCode, true},
             {"SER51001002", cbCall, true},
             {"SER51001004", edtDate, true},
             {"SER51001032", cbEmployee, true},
             {"SER51001005", edtPerson},
             {"SER51001006", edtDept},
             {"SER51001007", edtPosition},
             {"SER51001008", edtPhone},
             {"SER51001009", mmFindings}});
    // The boxes are filled here, before a record is shown, because showValues only selects among
    // entries that already exist.
    runAction([this] {
        fillCallBox(cbCall);
        fillEmployeeBox(cbEmployee);
    });
    setEditable(false);
}

// A field that is absent from the values gives an invalid variant, whose text is empty, so showing
// an empty set blanks the text boxes instead of leaving the previous record's text.
void TSer510_02Form::showValues(const Values &v)
{
    selectCall(cbCall, v.value(QStringLiteral("S510_002")).toString());
    showDate(edtDate, v.value(QStringLiteral("S510_003")));
    selectComboId(cbEmployee, v.value(QStringLiteral("S510_004")));
    edtPerson->setText(v.value(QStringLiteral("S510_005")).toString());
    edtDept->setText(v.value(QStringLiteral("S510_006")).toString());
    edtPosition->setText(v.value(QStringLiteral("S510_007")).toString());
    edtPhone->setText(v.value(QStringLiteral("S510_008")).toString());
    mmFindings->setPlainText(v.value(QStringLiteral("S510_009")).toString());
}

// S510_001 is left out on purpose of this set: only the fields S510_002 to S510_009 are returned,
// the same ones that showValues fills.
Values TSer510_02Form::readValues()
{
    return {{QStringLiteral("S510_002"), comboId(cbCall)},
            {QStringLiteral("S510_003"), dateOf(edtDate)},
            {QStringLiteral("S510_004"), comboId(cbEmployee)},
            {QStringLiteral("S510_005"), edtPerson->text()},
            {QStringLiteral("S510_006"), edtDept->text()},
            {QStringLiteral("S510_007"), edtPosition->text()},
            {QStringLiteral("S510_008"), edtPhone->text()},
            {QStringLiteral("S510_009"), mmFindings->toPlainText()}};
}

SaveResult TSer510_02Form::save(const DocumentInput &input)
{
    return saveInvestigation(db(), input);
}

QWidget *TSer510_02Form::controlOf(const Problem &problem)
{
    const QHash<QString, QWidget *> controls{{QStringLiteral("S510_001"), edtCode},
                                             {QStringLiteral("S510_002"), cbCall},
                                             {QStringLiteral("S510_003"), edtDate},
                                             {QStringLiteral("S510_004"), cbEmployee}};
    // A field outside the map, such as S510_009, falls back to edtPerson, so the caller gets a
    // control for any problem.
    return controls.value(problem.field, edtPerson);
}
