/*
 * Connects the generic dated price dialog to the sales rules. The constructor adds the input rows
 * and installs a save rule that turns the dialog's Input into an ord::PriceInput, calls
 * ord::savePrice() and translates the problems and the resulting key back for the dialog.
 */
#include "Ord130_02.h"

#include "OrdPrices.h"
#include "OrdRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TOrd130_02Form);

namespace {

// ord130Ids(2, 6) yields ORD13002002 to ORD13002007, the number padded to three digits.
QStringList ord130Ids(int first, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QStringLiteral("ORD13002%1").arg(first + i, 3, 10, QLatin1Char('0'));
    return ids;
}

// Item first, currency second: the save rule reads the loaded key back in this same order.
ck::DatedPriceKey asDatedKey(const ord::PriceKey &key)
{
    return {{key.item, key.currency}, key.date};
}

} // namespace

TOrd130_02Form::TOrd130_02Form(QWidget *parent) : TDatedPriceDialog(QStringLiteral("ORD130"), ord::priceTable(), 0, 1, parent)
{
    addPriceRows(ord130Ids(2, 6), ord130Ids(10, 5));
    setSaveRule([](ck::Connection &db, const Input &in) {
        ord::PriceInput price;
        // Without a loaded key the price is a new one, and price.loaded stays empty.
        if (in.loaded)
            price.loaded = ord::PriceKey{in.loaded->keys.value(0), in.loaded->keys.value(1), in.loaded->date};
        price.itemCode = in.itemCode;
        price.currencyCode = in.currencyCode;
        price.date = in.date;
        price.price = in.price;
        const ord::PriceSaveResult r = ord::savePrice(db, price);
        Saved saved;
        for (const ord::Problem &p : r.problems)
            saved.problems << ck::FieldProblem{p.field, p.textId};
        // A refusal names no field, so it is attached to the item box.
        if (!r.refusal.isEmpty())
            saved.problems << ck::FieldProblem{QStringLiteral("edtItem"), r.refusal};
        saved.key = asDatedKey(r.key);
        return saved;
    });
    resize(520, 280);
    runAction([this] { SetInterface(); });
}

void TOrd130_02Form::SetInterface()
{
    TDatedPriceDialog::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("ORD13002001"), 1));
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("ORD13002008"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("ORD13002009"), 1));
}
