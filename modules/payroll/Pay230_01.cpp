/*
 * Shows the pay of one period as a cross table. The constructor puts year and period into the
 * input row, fills them and calls sbOkClick, which turns the two combos into a period and has the
 * pivot built from its year and number.
 */
#include "Pay230_01.h"

#include "PayCross.h"
#include "PayForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Periods.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TPay230_01Form);

TPay230_01Form::TPay230_01Form(QWidget *parent) : TPayCrossForm(QStringLiteral("PAY230"), parent)
{
    setObjectName(QStringLiteral("Pay230_01Form"));
    cbYear = new QComboBox(this);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->setMinimumWidth(120);
    sbOk->setProperty("textId", QStringLiteral("PAY23001004"));
    QHBoxLayout *row = inputRow();
    row->addWidget(pay::addCaptionLabel(this, QStringLiteral("PAY23001002"), cbYear));
    row->addWidget(cbYear);
    row->addWidget(pay::addCaptionLabel(this, QStringLiteral("PAY23001003"), cbMonth));
    row->addWidget(cbMonth);
    row->addWidget(sbOk);
    row->addStretch(1);

    SetInterface();
    // The combos must be filled before sbOkClick below, which would otherwise find no period to
    // show.
    runAction([this] { pay::setUpPeriodCombos(cbYear, cbMonth); });
    applyRights();
    sbOkClick();
}

void TPay230_01Form::SetInterface()
{
    TPayCrossForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("PAY23001001"), 1));
}

void TPay230_01Form::sbOkClick()
{
    // The combos are read inside the function, as the pivot is built. Period 3 of 2024 passes 2024
    // and 3; without a period both arguments are 0.
    buildPivot([this] {
        const std::optional<ck::Period> period = pay::comboPeriod(cbYear, cbMonth);
        // No period: the pivot is empty.
        pay::periodPayCross(ck::accountSetConnection(), ADOQuery1, period ? period->year : 0,
                            period ? period->number : 0);
    });
}
