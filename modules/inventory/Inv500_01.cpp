/*
 * Lists inventory documents with a warehouse filter added to the shared document list. The
 * constructor creates the filter and the columns, lets SetInterface fill in texts and warehouses,
 * then sets the dates and runs the first search. The remaining methods supply what is particular
 * to this list: its SQL with parameters, the number of the current document and the entry form to
 * open.
 */
#include "Inv500_01.h"

#include "Inv500_02.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

VE_REGISTER_FORM(TInv500_01Form);

using namespace inv;

TInv500_01Form::TInv500_01Form(QWidget *parent) : InvDocumentList(QStringLiteral("INV500"), parent)
{
    lblWhs = new QLabel(Panel1);
    lblWhs->setObjectName(QStringLiteral("lblWhs"));
    cbWhs = new QComboBox(Panel1);
    cbWhs->setObjectName(QStringLiteral("cbWhs"));
    lblWhs->setBuddy(cbWhs);
    // The positions count the widgets the base class has already put in the panel, and the second
    // one counts the label just inserted. A change to the base layout shifts both.
    Panel1Layout->insertWidget(3, lblWhs);
    Panel1Layout->insertWidget(4, cbWhs);

    ck::FieldDef kindText{QStringLiteral("FObjectKind"), ck::FieldType::String, 20};
    kindText.calculated = true;
    kindText.readOnly = true;
    ADOQuery1.declareField(kindText);
    // Turns the stored code into a text: codes 0 to 3 map to the ids ending in 1 to 4, so code 2
    // shows INV50001023. Any other code gives an empty text.
    ADOQuery1.setOnCalcFields([](ck::CalcRecord &r) {
        const int k = r.value(QStringLiteral("I500A_005")).toInt();
        r.setValue(QStringLiteral("FObjectKind"),
                   k >= 0 && k <= 3 ? Commfun::GetDBString(QStringLiteral("INV5000102%1").arg(k + 1), 1) : QString());
    });
    setListColumns({{"I500A_001", "INV50001002", 130},
                    {"I550_002", "INV50001003", 70},
                    {"I550_003", "INV50001004", 110},
                    {"I500A_003", "INV50001005", 160},
                    {"I500A_004", "INV50001006", 90, {}, QStringLiteral("yyyy-MM-dd")},
                    {"FObjectKind", "INV50001007", 70},
                    {"FObjectCode", "INV50001008", 80},
                    {"FObjectName", "INV50001009", 120},
                    {"I500A_007", "INV50001010", 110},
                    {"G100_002", "INV50001011", 60},
                    {"G100_003", "INV50001012", 80},
                    {"I500A_009", "INV50001013", 70, Qt::AlignRight, QStringLiteral("0.####")},
                    {"I100_002", "INV50001014", 70},
                    {"I100_003", "INV50001029", 110},
                    {"I500A_012", "INV50001016", 130, {}, QStringLiteral("yyyy-MM-dd hh:mm")},
                    {"I500A_013", "INV50001017", 80},
                    {"I500A_014", "INV50001018", 130, {}, QStringLiteral("yyyy-MM-dd hh:mm")},
                    {"I500A_015", "INV50001019", 80},
                    {"I500A_016", "INV50001020", 50, Qt::AlignCenter, ck::kCheckBoxFormat}});
    // Has to follow the creation of lblWhs and cbWhs, which it fills. Called from a constructor,
    // it runs this class's version even if a further class overrides it.
    SetInterface();
    // The search comes last because it depends on the dates and on the warehouse selection.
    runAction([this] {
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
}

void TInv500_01Form::SetInterface()
{
    InvDocumentList::SetInterface();
    setWindowTitle(text("INV50001001"));
    setRangeTexts("INV50001026", "INV50001027");
    lblWhs->setText(text("INV50001025"));
    runAction([this] {
        // Clearing first keeps a repeated call from listing the warehouses twice, and the
        // selection returns to the first entry, which stands for no filter.
        cbWhs->clear();
        cbWhs->addItem(text("INV50001028"), 0);
        auto c = db().select(QStringLiteral("select I100_001,I100_003 from INV100 order by I100_002"));
        while (c->next())
            cbWhs->addItem(c->value(1).toString(), c->value(0).toLongLong());
        cbWhs->setCurrentIndex(0);
    });
}

QString TInv500_01Form::searchSql(QVariantList &params)
{
    // Index 0 and the -1 of an empty box both mean no filter. The parameter is added under the
    // same condition that is passed to inOutListSql, so the values and the placeholders stay in
    // step.
    const qint64 warehouse = cbWhs->currentIndex() > 0 ? cbWhs->currentData().toLongLong() : 0;
    if (warehouse != 0)
        params << warehouse;
    return inOutListSql(warehouse != 0);
}

QString TInv500_01Form::currentNumber() const
{
    return ADOQuery1.value(QStringLiteral("I500A_001")).toString();
}

// Only the form type is fixed here; number and mode pass through unchanged.
bool TInv500_01Form::runEntryDialog(const QString &number, const QString &mode)
{
    return runEntry<TInv500_02Form>(this, number, mode);
}
