/*
 * Edits one SER530 row through a set of controls whose contents travel as a Values map keyed by
 * column name. The constructor builds the controls and their rows; showValues and readValues then
 * mirror each other over S530_002 to S530_006. On saving, the collected input goes to saveReport,
 * which checks and writes it, and a problem that comes back names a column, which controlOf turns
 * into the widget concerned.
 */
#include "Ser530_02.h"

#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

using namespace ser;

VE_REGISTER_FORM(TSer530_02Form);

TSer530_02Form::TSer530_02Form(QWidget *parent)
    : SerEntryDialog(Document::Report, QStringLiteral("SER53002001"), parent)
{
    makeCodeBox();
    cbCall = makeCombo(this, "cbCall");
    edtReporter = makeText(this, 20, "edtReporter");
    edtDate = makeDate(this, "edtDate");
    cbState = makeCombo(this, "cbState");
    mmContent = new QPlainTextEdit(this);
    mmContent->setObjectName(QStringLiteral("mmContent"));
    addRows({{"SER53001002", edtCode, true},
             {"SER53001003", cbCall, true},
             {"SER53001005", edtReporter, true},
             {"SER53001006", edtDate, true},
             {"SER53001022", cbState, true},
             {"SER53001021", mmContent}});
    // Both lists need their entries before showValues can select one of them by id.
    runAction([this] {
        fillCallBox(cbCall);
        fillCombo(cbState, QStringLiteral("select S110_001,S110_002 || ' ' || S110_003 from SER110 order by S110_002"));
    });
    setEditable(false);
}

void TSer530_02Form::showValues(const Values &v)
{
    selectCall(cbCall, v.value(QStringLiteral("S530_002")).toString());
    edtReporter->setText(v.value(QStringLiteral("S530_003")).toString());
    showDate(edtDate, v.value(QStringLiteral("S530_004")));
    mmContent->setPlainText(v.value(QStringLiteral("S530_005")).toString());
    selectComboId(cbState, v.value(QStringLiteral("S530_006")));
}

// The number S530_001 is left out on purpose: saveReport takes it from the input's code or key,
// not from the values.
Values TSer530_02Form::readValues()
{
    return {{QStringLiteral("S530_002"), comboId(cbCall)},
            {QStringLiteral("S530_003"), edtReporter->text()},
            {QStringLiteral("S530_004"), dateOf(edtDate)},
            {QStringLiteral("S530_005"), mmContent->toPlainText()},
            {QStringLiteral("S530_006"), comboId(cbState)}};
}

SaveResult TSer530_02Form::save(const DocumentInput &input)
{
    return saveReport(db(), input);
}

QWidget *TSer530_02Form::controlOf(const Problem &problem)
{
    const QHash<QString, QWidget *> controls{{QStringLiteral("S530_001"), edtCode},
                                             {QStringLiteral("S530_002"), cbCall},
                                             {QStringLiteral("S530_003"), edtReporter},
                                             {QStringLiteral("S530_004"), edtDate},
                                             {QStringLiteral("S530_006"), cbState}};
    // A field without an entry falls back to the memo, which is how a problem on S530_005 finds
    // its control.
    return controls.value(problem.field, mmContent);
}
