/*
 * Adds a supplier to the dated price dialog, whose base class handles item, currency, date and
 * price. The supplier lives in three places that must agree: the id in m_supplier, the code in
 * edtCust and the name in edtCustName. Leaving the box, choosing from the lookup and the base
 * class's key hooks each update them, while saving passes the code on to pur::savePurchasePrice.
 */
#include "Pur120_02.h"

#include "PurPrices.h"
#include "PurTexts.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TPur120_02Form);

namespace {

// Builds consecutive text ids padded to three digits: first 2 and count 6 give PUR12002002 to
// PUR12002007, and first 10 and count 5 give PUR12002010 to PUR12002014.
QStringList pur120Ids(int first, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QStringLiteral("PUR12002%1").arg(first + i, 3, 10, QLatin1Char('0'));
    return ids;
}

// One description of the ORD150 id, code and name columns serves the lookup box, the search by
// code and the search by id, so all three read the same supplier fields.
ck::CodeSource purSupplierCodes()
{
    return {QStringLiteral("ORD150"), QStringLiteral("O150_001"), QStringLiteral("O150_002"),
            QStringLiteral("O150_003"), {}};
}

} // namespace

TPur120_02Form::TPur120_02Form(QWidget *parent)
    : TDatedPriceDialog(QStringLiteral("PUR120"), pur::priceTable(), 1, 2, parent)
{
    edtCust = new ck::CodeLookupBox(Panel1);
    edtCust->setObjectName(QStringLiteral("edtCust"));
    edtCust->setMaxLength(20);
    edtCust->setSource(purSupplierCodes(), QStringLiteral("PUR12002015"), QStringLiteral("PUR12002016"));
    edtCustName = new QLineEdit(Panel1);
    edtCustName->setObjectName(QStringLiteral("edtCustName"));
    edtCustName->setReadOnly(true);
    // The name only mirrors the supplier found, so the Tab key passes over it.
    edtCustName->setFocusPolicy(Qt::NoFocus);
    auto *supplier = new QWidget(Panel1);
    auto *row = new QHBoxLayout(supplier);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edtCust);
    row->addWidget(edtCustName, 1);
    QLabel *lblCust = addEditRow(QStringLiteral("PUR12002017"), supplier);
    lblCust->setBuddy(edtCust->edit());
    ck::markKeyField(lblCust);
    addPriceRows(pur120Ids(2, 6), pur120Ids(10, 5));
    setItemNotFound(QString::fromLatin1(pur::texts::kNoSuchItem));
    connect(edtCust, &ck::CodeBox::left, this, [this] { runAction([this] { edtCustExit(); }); });
    // A choice from the lookup already carries id and name, so no further search is made here.
    connect(edtCust, &ck::CodeLookupBox::chosen, this, [this](const ck::CodeMatch &m) {
        m_supplier = m.id;
        edtCustName->setText(m.name);
    });
    // The rule receives the supplier as the code in the box, not as m_supplier. Its problems and
    // the key of the saved price go back to the base class in Saved.
    setSaveRule([this](ck::Connection &db, const Input &in) {
        pur::PriceInput price;
        price.loaded = in.loaded;
        price.supplierCode = edtCust->code();
        price.itemCode = in.itemCode;
        price.currencyCode = in.currencyCode;
        price.date = in.date;
        price.price = in.price;
        const pur::PriceSaved r = pur::savePurchasePrice(db, price);
        return Saved{r.problems, r.key};
    });
    resize(540, 310);
    runAction([this] { SetInterface(); });
}

void TPur120_02Form::SetInterface()
{
    TDatedPriceDialog::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("PUR12002001"), 1));
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("PUR12002008"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("PUR12002009"), 1));
}

bool TPur120_02Form::edtCustExit()
{
    if (edtCust->code().trimmed().isEmpty())
        return true;
    const std::optional<ck::CodeMatch> found =
        ck::findByCode(ck::accountSetConnection(), purSupplierCodes(), edtCust->code());
    if (!found) {
        // Emptied before the message appears, so the id and name of an earlier supplier do not
        // remain beside a code that was not found.
        clearOwnKeys();
        ck::showProblem({QStringLiteral("edtCust"), QString::fromLatin1(pur::texts::kNoSuchSupplier)}, edtCust);
        return false;
    }
    m_supplier = found->id;
    // The code as stored replaces what was typed.
    edtCust->setCode(found->code);
    edtCustName->setText(found->name);
    return true;
}

void TPur120_02Form::showOwnKeys(const QList<qint64> &keys)
{
    // An empty key list yields 0. When the id has no supplier row, code and name are shown blank
    // but m_supplier still holds the id.
    m_supplier = keys.value(0);
    const std::optional<ck::CodeMatch> s = ck::findById(ck::accountSetConnection(), purSupplierCodes(), m_supplier);
    edtCust->setCode(s ? s->code : QString());
    edtCustName->setText(s ? s->name : QString());
}

void TPur120_02Form::clearOwnKeys()
{
    m_supplier = 0;
    edtCust->setCode(QString());
    edtCustName->clear();
}

QList<qint64> TPur120_02Form::ownKeys() const
{
    // The single entry sits at position 0, where showOwnKeys reads it back.
    return {m_supplier};
}
