/*
 * Builds the order form and keeps prices, discounts and totals in step while it is filled.
 * OpenData() loads and locks, and ActInsertExecute() or ActUpdateExecute() then set FMode and
 * unlock. A new supplier, currency, date, item or source requisition leads to propose(), which
 * writes supplier prices; a changed cell leads to recompute(), which works out payable amounts and
 * totals. Both return at once while m_filling is set, so code that writes several cells sets it,
 * clears it and then calls them. On OK input() gathers the record for pur::saveOrder(), and
 * pur::entrySaved() receives the result.
 */
#include "Pur510_02.h"

#include "PurPrices.h"
#include "PurEntryDialog.h"
#include "PurTexts.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TPur510_02Form);

namespace {

ck::Connection &purOrderDb()
{
    return ck::accountSetConnection();
}

// Captions of this dialog, with the number padded to three digits: 14 asks for PURE0002014.
QString purOrderText(int n)
{
    return Commfun::GetDBString(QStringLiteral("PURE0002%1").arg(n, 3, 10, QLatin1Char('0')), 1);
}

// The grid column of a line column a rule problem names ("P510B_006").
int purOrderGridColumn(int lineColumn)
{
    // Numbers without a case, such as 7 or 10, fall to the payable column, whose cells are worked
    // out and not typed.
    switch (lineColumn) {
    case 3: return TPur510_02Form::ColItem;
    case 4: return TPur510_02Form::ColUnit;
    case 5: return TPur510_02Form::ColQuantity;
    case 6: return TPur510_02Form::ColPrice;
    case 8: return TPur510_02Form::ColDiscountRate;
    case 9: return TPur510_02Form::ColDiscount;
    case 11: return TPur510_02Form::ColTaxRate;
    default: return TPur510_02Form::ColPayable;
    }
}

// Pairs a header column with the object name of its control. The names must match those given in
// the constructor.
const QList<std::pair<int, const char *>> kPurOrderControls{
    {1, "edtCode"}, {2, "cbType"},     {3, "edtDate"},    {17, "cbSupplier"}, {5, "cbBuyer"},
    {7, "cbCurr"},  {8, "edtRate"},    {9, "cbTerm"},     {18, "edtAddress"}, {19, "cbMethod"}};

// Figures shown to the cent, as they are stored.
const QString kPurOrderMoney = QStringLiteral(",0.00;-,0.00");

std::optional<double> purTypedNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

// Signals are connected before the lists are loaded, and the form ends locked. The purchase
// parameters are read here once and govern which cells open, how discounts are treated and how the
// order is saved.
TPur510_02Form::TPur510_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PUR510"), parent)
{
    setObjectName(QStringLiteral("Pur510_02Form"));
    setWindowTitle(purOrderText(1));
    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    auto *left = new QFormLayout;
    auto *middle = new QFormLayout;
    auto *right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addLayout(middle, 1);
    columns->addLayout(right, 1);
    outer->addLayout(columns);
    const auto line = [this](const char *name, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // A length of 0 keeps Qt's own limit; the two total boxes use it.
        if (length > 0)
            e->setMaxLength(length);
        return e;
    };
    const auto box = [this](const char *name) {
        auto *b = new QComboBox(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    edtCode = line("edtCode", 30);
    cbType = box("cbType");
    edtDate = new ck::DateEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    cbSupplier = box("cbSupplier");
    cbCurr = box("cbCurr");
    edtRate = line("edtRate", 20);
    edtRate->setAlignment(Qt::AlignRight);
    ck::makeNumberBox(edtRate, ck::NumberRule::decimal(6));
    cbTerm = box("cbTerm");
    cbBuyer = box("cbBuyer");
    edtAddress = line("edtAddress", 20);
    cbMethod = box("cbMethod");
    cbSource = box("cbSource");
    memTerms = new QPlainTextEdit(this);
    memTerms->setMaximumHeight(50);
    memRemarks = new QPlainTextEdit(this);
    memRemarks->setMaximumHeight(50);
    pur::addEntryRow(this, left, QStringLiteral("PUR51001004"), edtCode, true);
    pur::addEntryRow(this, left, QStringLiteral("PUR51001005"), cbType, true);
    pur::addEntryRow(this, left, QStringLiteral("PUR51001006"), edtDate, true);
    pur::addEntryRow(this, left, QStringLiteral("PUR51001010"), cbSource);
    pur::addEntryRow(this, middle, QStringLiteral("PUR51001022"), cbSupplier, true);
    pur::addEntryRow(this, middle, QStringLiteral("PUR51001011"), cbCurr, true);
    pur::addEntryRow(this, middle, QStringLiteral("PUR51001013"), edtRate, true);
    pur::addEntryRow(this, middle, QStringLiteral("PUR51001014"), cbTerm, true);
    pur::addEntryRow(this, right, QStringLiteral("PUR51001009"), cbBuyer);
    pur::addEntryRow(this, right, QStringLiteral("PUR51001027"), edtAddress);
    pur::addEntryRow(this, right, QStringLiteral("PUR51001028"), cbMethod);
    pur::addEntryRow(this, right, QStringLiteral("PUR51001029"), memTerms);
    pur::addEntryRow(this, right, QStringLiteral("PUR51001030"), memRemarks);

    grdLines = new QTableWidget(0, LineColumnCount, this);
    grdLines->setObjectName(QStringLiteral("grdLines"));
    // The lines' figures are never negative.
    for (const int c : {ColQuantity, ColPrice, ColDiscountRate, ColDiscount, ColTaxRate})
        ck::setNumberColumn(grdLines, c, ck::NumberRule::decimal(4));
    QStringList heads;
    // Captions are counted off by column index: column 0 takes text 2 and column 3 text 5. A
    // column inserted in between shifts the texts of those after it.
    for (int i = 0; i < LineColumnCount; ++i)
        heads << purOrderText(2 + i);
    grdLines->setHorizontalHeaderLabels(heads);
    grdLines->horizontalHeader()->setSectionResizeMode(ColItem, QHeaderView::Stretch);
    grdLines->verticalHeader()->setVisible(false);
    outer->addWidget(grdLines, 1);
    auto *below = new QHBoxLayout;
    btnAddLine = new QPushButton(Commfun::GetDBString(QStringLiteral("PURE0001006"), 1), this);
    btnDeleteLine = new QPushButton(Commfun::GetDBString(QStringLiteral("PURE0001007"), 1), this);
    edtTotal = line("edtTotal", 0);
    edtPayable = line("edtPayable", 0);
    // recompute() fills these two boxes and input() doesn't read them, so they are closed to
    // typing and focus.
    for (QLineEdit *e : {edtTotal, edtPayable}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
    }
    below->addWidget(btnAddLine);
    below->addWidget(btnDeleteLine);
    below->addStretch(1);
    auto *totals = new QFormLayout;
    pur::addEntryRow(this, totals, QStringLiteral("PUR51001017"), edtTotal);
    pur::addEntryRow(this, totals, QStringLiteral("PUR51001021"), edtPayable);
    below->addLayout(totals);
    outer->addLayout(below);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("PUR12002008"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("PUR12002009"), 1));

    connect(btnAddLine, &QPushButton::clicked, this, &TPur510_02Form::addLine);
    // Removing a row raises no cellChanged, so the totals have to be worked out again by a direct
    // call.
    connect(btnDeleteLine, &QPushButton::clicked, this, [this] {
        deleteLine();
        recompute();
    });
    connect(bbtnOk, &QPushButton::clicked, this, &TPur510_02Form::bbtnOkClick);
    connect(cbCurr, &QComboBox::activated, this, [this] { currencyChosen(); });
    connect(cbSupplier, &QComboBox::activated, this, [this] { propose(); });
    // A supplier price depends on the day as well, so a new date prices the lines again. While
    // OpenData() sets the date, m_filling holds this back.
    connect(edtDate, &ck::DateEdit::dateChanged, this, [this] { propose(); });
    // The entry's data is the bare requisition number, while its text may carry a source name.
    connect(cbSource, &QComboBox::activated, this, [this] { setSource(cbSource->currentData().toString()); });
    // cellChanged also fires for text set in code, including what recompute() writes itself;
    // m_filling is what stops that circle.
    connect(grdLines, &QTableWidget::cellChanged, this, [this] { recompute(); });

    runAction([this] {
        ck::Connection &db = purOrderDb();
        m_params = pur::loadPurchaseParams(db);
        ck::fillIdCombo(db, cbType, QStringLiteral("select P100_001,P100_002 from PUR100 order by P100_001"));
        ck::fillIdCombo(db, cbSupplier,
                        QStringLiteral("select O150_001,O150_002||' '||coalesce(O150_003,'') from ORD150 order by O150_002"));
        ck::fillIdCombo(db, cbCurr, QStringLiteral("select G100_001,G100_002 from GLD100 order by G100_002"));
        ck::fillIdCombo(db, cbTerm, QStringLiteral("select G110_001,G110_002 from GLD110 order by G110_001"));
        // The last argument gives the list a blank first entry that stands for no buyer.
        // OpenData() selects index 0 when the stored buyer is null.
        ck::fillIdCombo(db, cbBuyer,
                        QStringLiteral("select H150_001,H150_002||' '||coalesce(H150_003,'') from HRM150 order by H150_002"),
                        QStringLiteral(" "));
    });
    // A method has no id of its own: its position in this list is the stored value, so the third
    // entry is saved as 2. The order of methodNameIds() must therefore stay as it is.
    for (const QString &id : pur::methodNameIds())
        cbMethod->addItem(Commfun::GetDBString(id, 1));
    resize(980, 560);
    setEditable(false);
}

// Fills the form with m_filling set, so that changes made on the way neither replace stored prices
// with supplier prices nor sum half-filled rows. Both branches meet at one recompute() and end
// locked.
void TPur510_02Form::OpenData(const QString &number, const QString &)
{
    FKey = number;
    FMode.clear();
    m_state = 0;
    m_filling = true;
    grdLines->setRowCount(0);
    // The entries differ by case: a new order offers requisitions to choose from, a stored one
    // shows just its own source. The first entry added to the empty box becomes the current one.
    cbSource->clear();
    if (number.isEmpty()) {
        edtCode->clear();
        edtDate->setDate(Commfun::GetServerDate(purOrderDb()).date());
        cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
        cbSupplier->setCurrentIndex(-1);
        // If several currencies have G100_004 set, the lowest id is taken.
        ck::selectComboId(cbCurr, purOrderDb().value(QStringLiteral("select min(G100_001) from GLD100 where G100_004<>0")));
        // A selection made in code raises no activated signal, so the rate is fetched by a direct
        // call. The propose() at its end returns at once because m_filling is set.
        currencyChosen();
        cbTerm->setCurrentIndex(cbTerm->count() > 0 ? 0 : -1);
        cbBuyer->setCurrentIndex(0);
        cbMethod->setCurrentIndex(0);
        // A new order may come from an approved requisition.
        cbSource->addItem(Commfun::GetDBString(pur::sourceNameIds(pur::Doc::Order).value(0), 1), QString());
        runAction([this] {
            for (const QVariant &r : purOrderDb().column(
                     QStringLiteral("select P500A_001 from PUR500A where P500A_004=1 order by P500A_001")))
                cbSource->addItem(r.toString(), r.toString());
        });
    } else {
        runAction([&] {
            ck::Connection &db = purOrderDb();
            // The values are read by position below, so the order of the columns counts: h.at(0)
            // is P510A_002, h.at(8) is P510A_017 and h.at(13) is P510A_026. A column added in the
            // middle would shift the reads after it.
            const QVariantList h = db.row(
                QStringLiteral("select P510A_002,P510A_003,P510A_004,P510A_005,P510A_006,P510A_007,P510A_008,P510A_009,"
                               "P510A_017,P510A_018,P510A_019,P510A_020,P510A_021,P510A_026 from PUR510A"
                               " where P510A_001=?"),
                {number});
            // No row means the order can no longer be found. abortAction() leaves the lambda
            // before h.at(0) would reach into an empty list.
            if (h.isEmpty()) {
                Commfun::ShowMsg(QString::fromLatin1(pur::texts::kChangedMeanwhile), 0);
                ck::abortAction();
            }
            edtCode->setText(number);
            ck::selectComboId(cbType, h.at(0));
            edtDate->setDate(h.at(1).toDateTime().date());
            m_state = h.at(2).toInt();
            h.at(3).isNull() ? cbBuyer->setCurrentIndex(0) : ck::selectComboId(cbBuyer, h.at(3));
            const QString source = Commfun::GetDBString(pur::sourceNameIds(pur::Doc::Order).value(h.at(4).toInt()), 1);
            // The text joins source name and number, such as the name, a blank and 12, while the
            // data keeps the number alone.
            cbSource->addItem(h.at(13).toString().isEmpty() ? source : source + QLatin1Char(' ') + h.at(13).toString(),
                              h.at(13));
            ck::selectComboId(cbCurr, h.at(5));
            // The g format drops trailing zeros, so a rate of 1.5 shows as 1.5 and not as
            // 1.500000.
            edtRate->setText(QString::number(h.at(6).toDouble(), 'g', 12));
            ck::selectComboId(cbTerm, h.at(7));
            ck::selectComboId(cbSupplier, h.at(8));
            edtAddress->setText(h.at(9).toString());
            cbMethod->setCurrentIndex(h.at(10).toInt());
            memTerms->setPlainText(h.at(11).toString());
            memRemarks->setPlainText(h.at(12).toString());
            auto rows = db.select(QStringLiteral("select P510B_003,P510B_004,P510B_005,P510B_006,P510B_008,P510B_009,"
                                                 "P510B_011 from PUR510B where P510B_001=? order by P510B_002"),
                                  {number});
            while (rows->next()) {
                addLine();
                const int row = grdLines->rowCount() - 1;
                // Item and unit are selected directly, which avoids the default unit lookup and
                // the propose() call in setLineItem().
                ck::selectComboId(lineBox(row, ColItem), rows->value(0));
                fillUnits(row, rows->value(0).toLongLong(), rows->value(1).toLongLong());
                // Fifteen significant digits are as many as a double keeps reliably, so a stored
                // 0.1 comes back as 0.1 without a tail of stray digits.
                setCell(row, ColQuantity, QString::number(rows->value(2).toDouble(), 'g', 15));
                setCell(row, ColPrice, ck::Money::fromValue(rows->value(3)).toString());
                setCell(row, ColDiscountRate, QString::number(rows->value(4).toDouble(), 'g', 15));
                setCell(row, ColDiscount, ck::Money::fromValue(rows->value(5)).toString());
                setCell(row, ColTaxRate, QString::number(rows->value(6).toDouble(), 'g', 15));
            }
        });
    }
    // The flag has to be cleared before recompute(), which would otherwise return at once. The
    // payable amounts aren't among the columns read above, so they come from this call.
    m_filling = false;
    recompute();
    setEditable(false);
}

// Unlike a requisition, a new order starts without a first line; its lines come from the add
// button or from a chosen requisition.
void TPur510_02Form::ActInsertExecute()
{
    FMode = QStringLiteral("ADD");
    const bool autoCode = Commfun::GetAutoCoding(purOrderDb(), QStringLiteral("PUR510"));
    edtCode->setPlaceholderText(autoCode ? Commfun::GetDBString(QStringLiteral("PURE0001008"), 1) : QString());
    setEditable(true);
}

void TPur510_02Form::ActUpdateExecute()
{
    // A state other than 0 leaves the form locked and FMode as it was.
    if (m_state != 0) {
        Commfun::ShowMsg(QString::fromLatin1(pur::texts::kOrderEditRefused), 0);
        return;
    }
    FMode = QStringLiteral("UPD");
    setEditable(true);
    // This and the next line must follow setEditable(true), which has just opened both controls.
    // The number identifies the stored order, and a newly picked source would replace its lines
    // through setSource().
    edtCode->setReadOnly(true);
    cbSource->setEnabled(false);
}

// Switches header, rows and OK button together. Cells are opened one by one through their flags
// because the parameters may close price or discount in edit mode too. addLine() calls it again to
// bring a new row into line.
void TPur510_02Form::setEditable(bool editable)
{
    m_editable = editable;
    for (QWidget *w : std::initializer_list<QWidget *>{cbType, edtDate, cbSupplier, cbCurr, cbTerm, cbBuyer, cbMethod,
                                                       cbSource, btnAddLine, btnDeleteLine})
        w->setEnabled(editable);
    for (QLineEdit *e : {edtCode, edtRate, edtAddress})
        e->setReadOnly(!editable);
    memTerms->setReadOnly(!editable);
    memRemarks->setReadOnly(!editable);
    for (int r = 0; r < grdLines->rowCount(); ++r) {
        lineBox(r, ColItem)->setEnabled(editable);
        lineBox(r, ColUnit)->setEnabled(editable);
        for (int c : {ColQuantity, ColPrice, ColDiscountRate, ColDiscount, ColTaxRate}) {
            // Price and discount amount are typed only as the parameters allow.
            const bool open = editable && (c != ColPrice || m_params.priceByHand)
                              && (c != ColDiscount || m_params.discountByHand);
            QTableWidgetItem *item = grdLines->item(r, c);
            item->setFlags(open ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
        }
    }
    bbtnOk->setVisible(editable);
}

// Replaces the rate in the box with the one stored for the currency, then prices the lines again,
// since supplier prices are looked up by currency.
void TPur510_02Form::currencyChosen()
{
    const QVariant currency = ck::comboId(cbCurr);
    if (currency.isValid())
        runAction([&] {
            const QVariant rate = purOrderDb().value(QStringLiteral("select G100_005 from GLD100 where G100_001=?"), {currency});
            // A currency stored without a rate counts as 1.
            edtRate->setText(rate.isNull() ? QStringLiteral("1") : QString::number(rate.toDouble(), 'g', 12));
        });
    propose();
}

// A missing cell reads as empty text, which recompute() treats as a figure not yet given.
QString TPur510_02Form::cell(int row, int column) const
{
    const QTableWidgetItem *item = grdLines->item(row, column);
    return item ? item->text() : QString();
}

// Setting the text raises cellChanged, so the methods here hold m_filling while they call it.
void TPur510_02Form::setCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grdLines->item(row, column))
        item->setText(text);
}

// Returns null for the figure columns, which hold plain cells; callers pass ColItem or ColUnit.
QComboBox *TPur510_02Form::lineBox(int row, int column) const
{
    return qobject_cast<QComboBox *>(grdLines->cellWidget(row, column));
}

void TPur510_02Form::addLine()
{
    // OpenData() and setSource() already hold the flag when they call this. Putting the former
    // value back, instead of false, keeps it set for them, while a click on the button gets it
    // cleared.
    const bool filling = m_filling;
    m_filling = true;
    const int row = grdLines->rowCount();
    grdLines->insertRow(row);
    auto *item = new QComboBox(grdLines);
    auto *unit = new QComboBox(grdLines);
    runAction([&] {
        ck::fillIdCombo(purOrderDb(), item,
                        QStringLiteral("select I150_001,I150_002||' '||coalesce(I150_003,'') from INV150 order by I150_002"));
        ck::fillIdCombo(purOrderDb(), unit, QStringLiteral("select I140_001,I140_002 from INV140 order by I140_002"));
    });
    // A filled combo box selects its first entry by itself; a new line has to start without item
    // and unit.
    item->setCurrentIndex(-1);
    unit->setCurrentIndex(-1);
    grdLines->setCellWidget(row, ColItem, item);
    grdLines->setCellWidget(row, ColUnit, unit);
    // Relies on the two combo columns standing before ColQuantity: from there to the last column
    // each cell gets a right-aligned item, which setEditable() expects to find.
    for (int c = ColQuantity; c < LineColumnCount; ++c) {
        auto *cellItem = new QTableWidgetItem;
        cellItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // setEditable() doesn't touch the payable column, so the flag cleared here holds in edit
        // mode as well.
        if (c == ColPayable)
            cellItem->setFlags(cellItem->flags() & ~Qt::ItemIsEditable);
        grdLines->setItem(row, c, cellItem);
    }
    // The box is searched for when the user picks, because its row shifts once a line above is
    // deleted. setLineItem() then brings the unit and the price.
    connect(item, &QComboBox::activated, this, [this, item] {
        for (int r = 0; r < grdLines->rowCount(); ++r)
            if (lineBox(r, ColItem) == item)
                setLineItem(r, ck::comboId(item).toLongLong());
    });
    m_filling = filling;
    // New cells can be typed in by default. In edit mode the second pass closes price or discount
    // where the parameters don't allow typing; in view mode OpenData() locks the rows at its end.
    if (m_editable)
        setEditable(true);
}

// Does nothing without a current row and leaves the totals alone; the button's handler calls
// recompute() after it.
void TPur510_02Form::deleteLine()
{
    if (grdLines->currentRow() >= 0)
        grdLines->removeRow(grdLines->currentRow());
}

// Item first, then unit, then price: propose() reads the item from the box, so the selection must
// be made before it.
void TPur510_02Form::setLineItem(int row, qint64 item)
{
    ck::selectComboId(lineBox(row, ColItem), item);
    fillUnits(row, item, 0);
    propose();
}

void TPur510_02Form::fillUnits(int row, qint64 item, qint64 unit)
{
    // A unit of 0 means none was given. With an item selected its own unit is looked up, and a
    // missing one stays 0; a given unit such as 5 needs no query.
    if (unit == 0 && item != 0)
        runAction([&] {
            unit = purOrderDb().value(QStringLiteral("select I150_011 from INV150 where I150_001=?"), {item}).toLongLong();
        });
    ck::selectComboId(lineBox(row, ColUnit), unit);
}

// Replaces the present lines with those of the chosen requisition, taking over item, unit and
// quantity. Discount and tax cells stay empty, and prices come from propose() once the flag is
// cleared.
void TPur510_02Form::setSource(const QString &number)
{
    if (number.isEmpty())
        return;
    runAction([&] {
        const std::optional<QList<pur::OrderLine>> lines = pur::requisitionLines(
            purOrderDb(), number, ck::comboId(cbSupplier).toLongLong(), ck::comboId(cbCurr).toLongLong(), edtDate->date());
        // The requisition may have left the approved state after the box was filled. The present
        // lines then stay and the box goes back to its first entry. This return leaves just the
        // lambda, so propose() still runs.
        if (!lines) {
            Commfun::ShowMsg(QString::fromLatin1(pur::texts::kSourceNotApproved), 0);
            cbSource->setCurrentIndex(0);
            return;
        }
        // Set before the grid is emptied, so that half-filled rows are neither priced nor summed.
        m_filling = true;
        grdLines->setRowCount(0);
        for (const pur::OrderLine &l : *lines) {
            addLine();
            const int row = grdLines->rowCount() - 1;
            ck::selectComboId(lineBox(row, ColItem), l.item);
            fillUnits(row, l.item, l.unit);
            setCell(row, ColQuantity, l.quantity);
        }
        m_filling = false;
    });
    propose();
}

// Writes the supplier price into each row, over a typed price too, and then brings the totals up
// to date. It does nothing in view mode, where the stored prices must stand.
void TPur510_02Form::propose()
{
    if (m_filling || !m_editable)
        return;
    const qint64 supplier = ck::comboId(cbSupplier).toLongLong();
    const qint64 currency = ck::comboId(cbCurr).toLongLong();
    m_filling = true;
    runAction([&] {
        for (int r = 0; r < grdLines->rowCount(); ++r) {
            const qint64 item = ck::comboId(lineBox(r, ColItem)).toLongLong();
            // The lookup is skipped while item, supplier or currency is missing. Without a price
            // the cell gets the default Money, so the price of a former supplier or item doesn't
            // linger.
            const std::optional<ck::Money> p = item != 0 && supplier != 0 && currency != 0
                                                   ? pur::supplierPrice(purOrderDb(), supplier, item, currency, edtDate->date())
                                                   : std::nullopt;
            setCell(r, ColPrice, p.value_or(ck::Money()).toString());
        }
    });
    m_filling = false;
    recompute();
}

// Works out the payable amount of each row and the totals from what the cells hold now. The flag
// is set for the whole run because its own writes raise cellChanged.
void TPur510_02Form::recompute()
{
    if (m_filling)
        return;
    m_filling = true;
    QList<ord::LineFigures> figures;
    for (int r = 0; r < grdLines->rowCount(); ++r) {
        const std::optional<ck::Money> price = ck::Money::parse(cell(r, ColPrice).trimmed());
        const std::optional<double> qty = purTypedNumber(cell(r, ColQuantity));
        // A row without a readable price or quantity shows no payable amount and is left out of
        // the totals. A missing discount or tax rate, by contrast, counts as 0 below.
        if (!price || !qty) {
            setCell(r, ColPayable, QString());
            continue;
        }
        std::optional<ck::Money> typed;
        if (!cell(r, ColDiscount).trimmed().isEmpty())
            typed = ck::Money::parse(cell(r, ColDiscount).trimmed());
        try {
            // Where discounts aren't typed by hand, the cell's amount is withheld and overwritten
            // with the result, so one run's discount doesn't feed into the next.
            const ord::LineFigures f = ord::lineFigures(*qty, *price, purTypedNumber(cell(r, ColDiscountRate)).value_or(0),
                                                        purTypedNumber(cell(r, ColTaxRate)).value_or(0),
                                                        m_params.discountByHand ? typed : std::nullopt);
            if (!m_params.discountByHand)
                setCell(r, ColDiscount, f.discount.toString());
            // The receivable field of the result is what this form shows as payable, in the row
            // here and in the total below.
            setCell(r, ColPayable, ck::formatFloat(kPurOrderMoney, f.receivable));
            figures << f;
        } catch (const std::overflow_error &) {
            // An overflow blanks just this row. It is raised before the row joins figures, so the
            // totals cover the others.
            setCell(r, ColPayable, QString());
        }
    }
    const ord::HeaderFigures h = ord::headerFigures(figures, 0, ck::Money());
    edtTotal->setText(ck::formatFloat(kPurOrderMoney, h.total));
    edtPayable->setText(ck::formatFloat(kPurOrderMoney, h.receivable));
    m_filling = false;
}

pur::OrderInput TPur510_02Form::input() const
{
    pur::OrderInput in;
    // A new order sends the typed number and no key, a changed one the key and no number, so the
    // save can tell them apart.
    in.key = FMode == QLatin1String("UPD") ? FKey : QString();
    in.number = FMode == QLatin1String("ADD") ? edtCode->text().trimmed() : QString();
    in.type = ck::comboId(cbType).toLongLong();
    in.date = edtDate->date();
    in.supplier = ck::comboId(cbSupplier).toLongLong();
    in.buyer = ck::comboId(cbBuyer).toLongLong();
    in.currency = ck::comboId(cbCurr).toLongLong();
    in.rate = edtRate->text();
    in.paymentTerm = ck::comboId(cbTerm).toLongLong();
    in.address = edtAddress->text();
    in.method = cbMethod->currentIndex();
    in.terms = memTerms->toPlainText();
    in.remarks = memRemarks->toPlainText();
    // The source is sent just for a new order; a change leaves it empty, matching the box that
    // ActUpdateExecute() closes.
    in.requisition = FMode == QLatin1String("ADD") ? cbSource->currentData().toString() : QString();
    in.user = ck::session().AUserName;
    // Rows go in grid order, unfinished ones included, so a position in lines is also a grid row.
    // The payable amount is left out as a derived figure, and a discount the user couldn't type
    // goes as empty text.
    for (int r = 0; r < grdLines->rowCount(); ++r)
        in.lines << pur::OrderLine{ck::comboId(lineBox(r, ColItem)).toLongLong(),
                                   ck::comboId(lineBox(r, ColUnit)).toLongLong(),
                                   cell(r, ColQuantity),
                                   cell(r, ColPrice),
                                   cell(r, ColDiscountRate),
                                   m_params.discountByHand ? cell(r, ColDiscount) : QString(),
                                   cell(r, ColTaxRate)};
    return in;
}

bool TPur510_02Form::bbtnOkClick()
{
    if (!ck::checkNumberBoxes(this))
        return false;
    // A viewed order must not be saved even if the click handler is reached with OK hidden.
    if (!m_editable)
        return false;
    pur::SaveResult result;
    // m_params is the same set that opened and closed the cells, so form and save work by the same
    // parameters. If runAction() fails, result isn't read and the dialog stays open.
    if (!runAction([&] { result = pur::saveOrder(purOrderDb(), input(), m_params); }))
        return false;
    if (!pur::entrySaved(this, grdLines, {pur::Doc::Order, kPurOrderControls, &purOrderGridColumn}, result))
        return false;
    // FKey takes the number written, which matters for a new order whose number was left empty. It
    // is set before accept() closes the dialog.
    FKey = result.number;
    setQueryAgain(true);
    accept();
    return true;
}
