/*
 * Shows the dated sales prices in a grid and leaves adding and changing to TOrd130_02Form, which
 * the base list form gets as a factory lambda. The constructor sets up the columns and the
 * actions' text ids first, then captions them through SetInterface() and opens the joined query.
 * ReportGetValue() supplies a report with column captions.
 */
#include "Ord130_01.h"

#include "Ord130_02.h"
#include "OrdRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"

#include <QtGui/QAction>

VE_REGISTER_FORM(TOrd130_01Form);

TOrd130_01Form::TOrd130_01Form(QWidget *parent)
    : TDatedPriceListForm(QStringLiteral("ORD130"), ord::priceTable(),
                          [](QWidget *owner) { return new TOrd130_02Form(owner); }, parent)
{
    setListColumns({{"I150_002", "ORD13001004", 100},
                    {"I150_003", "ORD13001005", 160},
                    {"I150_004", "ORD13001006", 120},
                    {"I140_002", "ORD13001007", 60},
                    {"I140_003", "ORDF0001001", 80},
                    {"G100_002", "ORD13001010", 60},
                    {"O130_003", "ORD13001009", 90, {}, QStringLiteral("yyyy-mm-dd")},
                    {"O130_004", "ORD13001011", 100, Qt::AlignRight, QStringLiteral(",0.00;-,0.00")}});
    // Batch add and price adjustment stay hidden: they do nothing.
    Action1->setProperty("textId", QStringLiteral("ORD13001002"));
    Action2->setProperty("textId", QStringLiteral("ORD13001003"));
    runAction([this] { SetInterface(); });
    runAction([this] {
        // The joins are inner ones: a price is listed while its item, the item's INV140 row and
        // its currency all exist.
        openPrices(QStringLiteral("select A.*,B.I150_002,B.I150_003,B.I150_004,C.I140_002,C.I140_003,D.G100_002"
                                  " from ORD130 A,INV150 B,INV140 C,GLD100 D"
                                  " where A.O130_001=B.I150_001 and B.I150_011=C.I140_001 and A.O130_002=D.G100_001"
                                  " order by O130_001,O130_002,O130_003,O130_004"));
    });
}

// Reads the textId properties the constructor puts on the two actions, so it has to run after they
// are set.
void TOrd130_01Form::SetInterface()
{
    TDatedPriceListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("ORD13001001"), 1));
    for (QAction *a : {Action1, Action2})
        a->setText(Commfun::GetDBString(a->property("textId").toString(), 1));
}

void TOrd130_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base answers first, so that the two shifted names below overwrite its value.
    TDatedPriceListForm::ReportGetValue(name, value);
    if (name.compare(QLatin1String("O130_004"), Qt::CaseInsensitive) == 0)
        value = dxDBGrid1->columnCaption(QStringLiteral("O130_003"));
    else if (name.compare(QLatin1String("O130_005"), Qt::CaseInsensitive) == 0)
        value = dxDBGrid1->columnCaption(QStringLiteral("O130_004"));
}
