/*
 * Shows a currency, a read-only amount and a grid of denominations whose amounts are summed in the
 * footer. The grid reads adsCurr throughout, and cbCurrChange gives both their structure: fields
 * for the data set, then columns that refer to them by name. It runs once in the constructor and
 * again at each change of currency, leaving the data set without rows.
 */
#include "Pay550_04.h"

#include "PayForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TPay550_04Form);

namespace {

QString id5504(int n)
{
    return QStringLiteral("PAY55004%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TPay550_04Form::TPay550_04Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PAY550"), parent)
{
    setObjectName(QStringLiteral("Pay550_04Form"));
    cbCurr = new QComboBox(this);
    cbCurr->setObjectName(QStringLiteral("cbCurr"));
    cbCurr->setMinimumWidth(140);
    edtAmount = new QLineEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    edtAmount->setReadOnly(true);
    edtAmount->setAlignment(Qt::AlignRight);
    dxDBGrid1 = new ck::BrowseGrid(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    // The grid is bound once, while adsCurr still has no fields; cbCurrChange later rebuilds the
    // same object, so no new binding is made.
    dxDBGrid1->setDataSet(&adsCurr);
    auto *form = new QFormLayout;
    form->addRow(pay::addCaptionLabel(this, id5504(2), cbCurr), cbCurr);
    form->addRow(pay::addCaptionLabel(this, id5504(3), edtAmount), edtAmount);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dxDBGrid1, 1);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, layout);
    bbtnOk = buttons.ok;
    bbtnOk->setProperty("textId", id5504(4));
    bbtnExit = buttons.exit;
    bbtnExit->setProperty("textId", id5504(5));
    resize(480, 360);

    connect(cbCurr, &QComboBox::currentIndexChanged, this, [this] { cbCurrChange(); });
    // Called directly because no index change has occurred yet to trigger it. It comes before
    // SetInterface, so the grid already has its columns when reloadCaptions runs.
    cbCurrChange();
    SetInterface();
}

TPay550_04Form::~TPay550_04Form() = default;

void TPay550_04Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id5504(1), 1));
    pay::applyTexts(this);
    dxDBGrid1->reloadCaptions();
}

void TPay550_04Form::cbCurrChange()
{
    // Closed first, because the field list is about to be replaced; createDataSet then builds an
    // empty set from the new one.
    adsCurr.close();
    adsCurr.setFields({{QStringLiteral("ParValue"), ck::FieldType::Integer},
                       {QStringLiteral("Unit"), ck::FieldType::String, 20},
                       {QStringLiteral("Count"), ck::FieldType::Integer},
                       {.name = QStringLiteral("Amount"), .type = ck::FieldType::Float, .amount = true}});
    adsCurr.createDataSet();
    // The names here and in setSummary must match the fields above exactly. Captions are text ids,
    // so id5504(6), PAY55004006, heads the ParValue column.
    dxDBGrid1->setColumns({{"ParValue", id5504(6), 90, Qt::AlignRight},
                           {"Unit", id5504(7), 90},
                           {"Count", id5504(8), 80, Qt::AlignRight},
                           {"Amount", id5504(9), 110, Qt::AlignRight, QStringLiteral(",0.00")}});
    dxDBGrid1->setFooterVisible(true);
    dxDBGrid1->setSummary(QStringLiteral("Amount"), ck::SummaryKind::Sum, QStringLiteral(",0.00"));
}
