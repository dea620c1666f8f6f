/*
 * Shows the dated prices of PUR120 in a list whose behaviour comes from TDatedPriceListForm. This
 * class supplies what differs for purchasing: the price table, a factory for the dialog, the
 * columns and the query. The columns name fields of the joined tables, so the two have to be
 * changed together.
 */
#include "Pur120_01.h"

#include "Pur120_02.h"
#include "PurPrices.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TPur120_01Form);

TPur120_01Form::TPur120_01Form(QWidget *parent)
    : TDatedPriceListForm(QStringLiteral("PUR120"), pur::priceTable(),
                          [](QWidget *owner) { return new TPur120_02Form(owner); }, parent)
{
    // The last format groups thousands and keeps two decimals: 1234.5 appears as 1,234.50, and a
    // negative price gets a leading minus.
    setListColumns({{"O150_002", "PUR12001004", 90},
                    {"O150_003", "PUR12001005", 150},
                    {"I150_002", "PUR12001006", 100},
                    {"I150_003", "PUR12001007", 150},
                    {"I150_004", "PUR12001008", 120},
                    {"I140_002", "PUR12001009", 60},
                    {"I140_003", "PUR12001013", 80},
                    {"G100_002", "PUR12001011", 60},
                    {"P120_004", "PUR12001010", 90, {}, QStringLiteral("yyyy-mm-dd")},
                    {"P120_005", "PUR12001012", 100, Qt::AlignRight, QStringLiteral(",0.00;-,0.00")}});
    runAction([this] { SetInterface(); });
    // A price whose supplier, item or currency is missing is listed all the same.
    runAction([this] {
        // INV140 is reached through the item's I150_011, so a row without its item has no INV140
        // values either. Sorting by the key ids keeps the prices of one supplier, item and
        // currency together, ordered by P120_004.
        openPrices(QStringLiteral("select A.*,S.O150_002,S.O150_003,B.I150_002,B.I150_003,B.I150_004,C.I140_002,"
                                  "C.I140_003,D.G100_002"
                                  " from PUR120 A left join ORD150 S on A.P120_001=S.O150_001"
                                  " left join INV150 B on A.P120_002=B.I150_001"
                                  " left join INV140 C on B.I150_011=C.I140_001"
                                  " left join GLD100 D on A.P120_003=D.G100_001"
                                  " order by A.P120_001,A.P120_002,A.P120_003,A.P120_004"));
    });
}

void TPur120_01Form::SetInterface()
{
    TDatedPriceListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("PUR12001001"), 1));
}
