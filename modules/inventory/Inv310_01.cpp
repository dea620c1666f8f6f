/*
 * Shows how the stock of one item moved at a place over a range of dates. The constructor builds
 * an in-memory dataset and the grid columns over it. OpenData stores the place, item and dates in
 * members and starts RefreshEvent, which reads everything again from those members, so a later
 * refresh repeats the same question. OpenData therefore has to come before the first useful
 * refresh.
 */
#include "Inv310_01.h"

#include "InvAnalysis.h"
#include "InvForms.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

VE_REGISTER_FORM(TInv310_01Form);

using namespace inv;

TInv310_01Form::TInv310_01Form(QWidget *parent) : TBas200_11Form(QStringLiteral("INV310"), parent)
{
    setWindowTitle(text("INV31001001"));
    lblItem = new QLabel(Panel1);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    lblPlace = new QLabel(Panel1);
    lblPlace->setObjectName(QStringLiteral("lblPlace"));
    Panel1Layout->addWidget(lblItem);
    Panel1Layout->addSpacing(16);
    Panel1Layout->addWidget(lblPlace);
    Panel1Layout->addStretch(1);
    // Float fields are also flagged as amounts, which here covers the three quantity columns.
    const auto field = [](const char *name, ck::FieldType type, const char *textId, const QString &format = {}) {
        ck::FieldDef f{QString::fromLatin1(name), type};
        f.displayLabel = text(textId);
        f.displayFormat = format;
        f.amount = type == ck::FieldType::Float;
        return f;
    };
    const QString qty = QStringLiteral(",0.00##");
    // The order of this list is a contract with RefreshEvent, which appends records by position: a
    // field added or moved here needs the same change in both appendRecord calls.
    for (const ck::FieldDef &f : {field("FDate", ck::FieldType::Date, "INV31001002", QStringLiteral("yyyy-MM-dd")),
                                  field("FNo", ck::FieldType::String, "INV31001003"),
                                  field("FType", ck::FieldType::String, "INV31001004"),
                                  field("FWhs", ck::FieldType::String, "INV31001005"),
                                  field("FLoc", ck::FieldType::String, "INV31001006"),
                                  field("FIn", ck::FieldType::Float, "INV31001007", qty),
                                  field("FOut", ck::FieldType::Float, "INV31001008", qty),
                                  field("FQty", ck::FieldType::Float, "INV31001009", qty)})
        ADODataSet1.addField(f);
    // The dataset is created only after its last field has been added.
    ADODataSet1.createDataSet();
    setListColumns({{"FDate", "INV31001002", 90, {}, QStringLiteral("yyyy-MM-dd")},
                    {"FNo", "INV31001003", 130},
                    {"FType", "INV31001004", 120},
                    {"FWhs", "INV31001005", 110},
                    {"FLoc", "INV31001006", 110},
                    {"FIn", "INV31001007", 90, Qt::AlignRight, qty},
                    {"FOut", "INV31001008", 90, Qt::AlignRight, qty},
                    {"FQty", "INV31001009", 100, Qt::AlignRight, qty}});
    // Only receipts and issues are totalled. FQty is a running balance, so its sum would mean
    // nothing: opening 10, 5 in and 3 out give balances 10, 15 and 12, which add up to 37 while 12
    // are on hand.
    dxDBGrid1->setFooterVisible(true);
    dxDBGrid1->setSummary(QStringLiteral("FIn"), ck::SummaryKind::Sum, qty);
    dxDBGrid1->setSummary(QStringLiteral("FOut"), ck::SummaryKind::Sum, qty);
}

void TInv310_01Form::OpenData(qint64 place, qint64 item, const QDate &from, const QDate &to)
{
    m_place = place;
    m_item = item;
    m_from = from;
    m_to = to;
    runAction([this] { RefreshEvent(); });
}

void TInv310_01Form::RefreshEvent()
{
    ck::Connection &c = db();
    const QVariantList itemRow =
        c.row(QStringLiteral("select I150_002,I150_003 from INV150 where I150_001=?"), {m_item});
    // An item that is no longer found leaves the label empty instead of showing bare brackets.
    lblItem->setText(itemRow.isEmpty() ? QString()
                                       : QStringLiteral("[%1] %2").arg(itemRow.at(0).toString(), itemRow.at(1).toString()));
    // The text for all places is both handed to GetAllWhs and kept as the starting label. The list
    // is fetched once before the loop begins, so overwriting placeName inside it does not disturb
    // the iteration.
    QString placeName = text(texts::kAllPlaces);
    for (const Place &p : GetAllWhs(c, placeName))
        if (p.no == m_place)
            placeName = p.name;
    lblPlace->setText(placeName);
    // The movements are read before the dataset is touched, so a read that throws leaves the
    // former rows in place and the controls enabled.
    const Movements m = itemMovements(c, m_place, m_item, m_from, m_to);
    ADODataSet1.disableControls();
    ADODataSet1.emptyDataSet();
    // The first row carries the opening quantity.
    ADODataSet1.appendRecord({m_from, QVariant(), text("INV31001010"), QVariant(), QVariant(), QVariant(), QVariant(),
                              m.opening.toDouble()});
    // A zero quantity is stored as null, so each row carries only the side that moved. After an
    // opening of 10, a receipt of 5 gives FIn 5, FOut null and FQty 15.
    for (const MovementRow &r : m.rows)
        ADODataSet1.appendRecord({r.date, r.number, QStringLiteral("[%1] %2").arg(r.typeCode, r.typeName), r.warehouse,
                                  r.location, r.in.isZero() ? QVariant() : QVariant(r.in.toDouble()),
                                  r.out.isZero() ? QVariant() : QVariant(r.out.toDouble()), r.balance.toDouble()});
    // Appending leaves the last row current, so the cursor goes back to the opening row before the
    // grid is allowed to follow again.
    ADODataSet1.first();
    ADODataSet1.enableControls();
    takeRecordCount();
}
