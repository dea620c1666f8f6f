/*
 * Sets up a list form with a total label in its top panel; the label shows zero with two decimals,
 * whatever period is passed.
 */
#include "Pay550_05.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

VE_REGISTER_FORM(TPay550_05Form);

TPay550_05Form::TPay550_05Form(QWidget *parent) : TBas200_03Form(QStringLiteral("PAY550"), parent)
{
    setObjectName(QStringLiteral("Pay550_05Form"));
    setWindowTitle(Commfun::GetDBString(QStringLiteral("PAY55001005"), 1));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Panel1Layout->addWidget(Label2);
    Panel1Layout->addStretch(1);
    // Gives the label its text at once, so it is not blank before a caller sets a period.
    setPeriod(QString(), 0);
}

void TPay550_05Form::setPeriod(const QString &yearText, int number)
{
    Q_UNUSED(yearText);
    Q_UNUSED(number);
    Label2->setText(ck::formatFloat(QStringLiteral(",0.00"), 0.0));
}
