/*
 * Edits one quotation or one sales order; m_doc picks the tables, texts and names. OpenData()
 * shows a document locked, and ActInsertExecute() or ActUpdateExecute() sets FMode and unlocks it.
 * Edits that bear on prices go through propose(), which asks the rules, and on to recompute(),
 * which works out the figures. A mark per cell, with m_rateTyped for the header, protects typed
 * values from proposals, and m_filling silences the handlers while code writes to the widgets.
 * bbtnOkClick() collects all with input(), saves it and leads to the first problem.
 */
#include "Ord500_02.h"

#include "OrdTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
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

#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

using Commfun::GetDBString;

namespace {

// One class under the two names the lists and workbenches open.
QWidget *createQuotationDialog(QWidget *parent)
{
    return new TOrd500_02Form(ord::Doc::Quotation, parent);
}

QWidget *createOrderDialog(QWidget *parent)
{
    return new TOrd500_02Form(ord::Doc::Order, parent);
}

// Enters both dialog names in the registry and keeps the numbers add() returned, so the destructor
// removes exactly these two entries.
struct OrdEntryRegistrar
{
    OrdEntryRegistrar()
        : quotation(ck::FormRegistry::instance().add(QStringLiteral("TOrd500_02Form"), &createQuotationDialog, this)),
          order(ck::FormRegistry::instance().add(QStringLiteral("TOrd510_02Form"), &createOrderDialog, this))
    {
    }
    ~OrdEntryRegistrar()
    {
        ck::FormRegistry::instance().remove(quotation);
        ck::FormRegistry::instance().remove(order);
    }
    quint64 quotation, order;
};
// Built during static initialisation, so both names are registered without any call from
// elsewhere.
const OrdEntryRegistrar ordEntryRegistrar;

ck::Connection &ordDb()
{
    return ck::SYSDM()->ADOC;
}

QString entryText(int n)
{
    // The number is padded to three digits: 4 asks for the text "ORDE0001004".
    return GetDBString(QStringLiteral("ORDE0001%1").arg(n, 3, 10, QLatin1Char('0')));
}

// The caption of a column ("O500A_017" -> "ORD500A017").
QString columnTextId(const QString &field)
{
    return QStringLiteral("ORD") + QString(field.mid(1)).remove(QLatin1Char('_'));
}

const QString kMoneyFormat = QStringLiteral(",0.00;-,0.00");

// The line columns a rule problem names ("O500B_005"), by grid column.
constexpr int kLineColumnOf[] = {3, 4, 5, 6, 8, 9, 11, 7, 10, 12, 13};

// A maxLength of 0 leaves Qt's own limit in place.
QLineEdit *makeLine(QWidget *parent, const char *name, int maxLength = 0, bool right = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (right)
        e->setAlignment(Qt::AlignRight);
    return e;
}

QComboBox *makeBox(QWidget *parent, const char *name)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(QLatin1String(name));
    // The width follows the minimum of 12 characters and not the longest entry, so a long customer
    // name does not stretch its column of the dialog.
    b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    b->setMinimumContentsLength(12);
    return b;
}

// A decimal as typed ("2", "2.5"); nullopt for anything else.
std::optional<double> typedNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty() ? std::optional<double>(v) : std::nullopt;
}

} // namespace

// The base gets its program name from the parameter, since m_doc is not yet set while the base is
// constructed.
TOrd500_02Form::TOrd500_02Form(ord::Doc doc, QWidget *parent)
    : TBas100_01Form(QLatin1String(ord::tables(doc).program), parent), m_doc(doc)
{
    setObjectName(doc == ord::Doc::Quotation ? QStringLiteral("Ord500_02Form") : QStringLiteral("Ord510_02Form"));
    setWindowTitle(GetDBString(tid(1)));
    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto *left = new QFormLayout;
    auto *middle = new QFormLayout;
    auto *right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(middle, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);

    edtCode = makeLine(this, "edtCode", 30);
    cbType = makeBox(this, "cbType");
    edtDate = new ck::DateEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    cbCustomer = makeBox(this, "cbCustomer");
    cbSalesman = makeBox(this, "cbSalesman");
    cbCurr = makeBox(this, "cbCurr");
    edtRate = makeLine(this, "edtRate", 20, true);
    cbTerm = makeBox(this, "cbTerm");
    cbPlace = makeBox(this, "cbPlace");
    cbMethod = makeBox(this, "cbMethod");
    edtDiscountRate = makeLine(this, "edtDiscountRate", 10, true);
    edtCharges = makeLine(this, "edtCharges", 20, true);
    // Rates and the lines' figures are never negative; charges may lower
    // the total.
    ck::makeNumberBox(edtRate, ck::NumberRule::decimal(6));
    ck::makeNumberBox(edtDiscountRate, ck::NumberRule::decimal(2));
    ck::makeNumberBox(edtCharges, ck::NumberRule::decimal(4, true));
    memTerms = new QPlainTextEdit(this);
    memTerms->setObjectName(QStringLiteral("memTerms"));
    memRemarks = new QPlainTextEdit(this);
    memRemarks->setObjectName(QStringLiteral("memRemarks"));
    for (QPlainTextEdit *m : {memTerms, memRemarks})
        m->setFixedHeight(m->fontMetrics().lineSpacing() * 3 + 12);
    edtTotal = makeLine(this, "edtTotal", 0, true);
    edtDiscount = makeLine(this, "edtDiscount", 0, true);
    edtReceivable = makeLine(this, "edtReceivable", 0, true);
    for (QLineEdit *e : {edtTotal, edtDiscount, edtReceivable})
        e->setReadOnly(true);

    // Gives the text id of a header column of the current kind of document; addLabelled() looks up
    // the text itself.
    const auto colText = [this](int n) { return columnTextId(ord::col(m_doc, n)); };
    addLabelled(left, colText(1), edtCode, true);
    addLabelled(left, colText(3), edtDate, true);
    addLabelled(left, colText(2), cbType, true);
    addLabelled(left, colText(17), cbCustomer, true);
    addLabelled(left, colText(5), cbSalesman);
    addLabelled(middle, colText(7), cbCurr, true);
    addLabelled(middle, colText(8), edtRate, true);
    addLabelled(middle, colText(9), cbTerm, true);
    addLabelled(middle, colText(18), cbPlace);
    addLabelled(middle, colText(19), cbMethod);
    addLabelled(right, colText(13), edtDiscountRate);
    addLabelled(right, colText(15), edtCharges);
    addLabelled(right, colText(12), edtTotal);
    addLabelled(right, colText(14), edtDiscount);
    addLabelled(right, colText(16), edtReceivable);

    auto *lines = new QGroupBox(entryText(1), this);
    lines->setObjectName(QStringLiteral("gbLines"));
    auto *linesLayout = new QVBoxLayout(lines);
    grdLines = new QTableWidget(0, LineColumnCount, lines);
    grdLines->setObjectName(QStringLiteral("grdLines"));
    // Each grid column takes its caption from the rule column it stands for: grid column 0 is rule
    // column 3. focusProblem() searches the same table the other way round, so the table must have
    // an entry for each grid column, in grid order.
    QStringList headers;
    for (int c = 0; c < LineColumnCount; ++c)
        headers << GetDBString(columnTextId(ord::lineCol(m_doc, kLineColumnOf[c])));
    grdLines->setHorizontalHeaderLabels(headers);
    grdLines->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Wide enough for its caption, the item wider for code and name.
    for (int c = 0; c < LineColumnCount; ++c) {
        const int least = c == ColItem ? 220 : c == ColUnit ? 100 : 80;
        grdLines->setColumnWidth(c, qMax(least, grdLines->fontMetrics().horizontalAdvance(headers.at(c)) + 28));
    }
    grdLines->setMinimumHeight(160);
    for (const int c : {ColQuantity, ColPrice, ColDiscountRate, ColDiscount, ColTaxRate})
        ck::setNumberColumn(grdLines, c, ck::NumberRule::decimal(4));
    grdLines->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdLines->setSelectionMode(QAbstractItemView::SingleSelection);
    linesLayout->addWidget(grdLines, 1);
    auto *lineButtons = new QHBoxLayout;
    btnAddLine = new QPushButton(entryText(2), lines);
    btnAddLine->setObjectName(QStringLiteral("btnAddLine"));
    btnDeleteLine = new QPushButton(entryText(3), lines);
    btnDeleteLine->setObjectName(QStringLiteral("btnDeleteLine"));
    lineButtons->addWidget(btnAddLine);
    lineButtons->addWidget(btnDeleteLine);
    lineButtons->addStretch(1);
    linesLayout->addLayout(lineButtons);
    outer->addWidget(lines, 1);

    auto *memos = new QFormLayout;
    addLabelled(memos, colText(20), memTerms);
    addLabelled(memos, colText(21), memRemarks);
    outer->addLayout(memos);

    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setText(entryText(4));
    bbtnExit->setText(entryText(5));
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(btnAddLine, &QPushButton::clicked, this, [this] { addLine(); });
    connect(btnDeleteLine, &QPushButton::clicked, this, [this] { deleteLine(); });
    // cellChanged also fires when code changes a cell's text or mark, not just on typing;
    // cellEdited() therefore depends on m_filling being raised around such writes.
    connect(grdLines, &QTableWidget::cellChanged, this, [this](int row, int column) { cellEdited(row, column); });
    // The addresses come before the proposal because documentQuery() reads the place from its box.
    connect(cbCustomer, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        fillAddresses();
        propose();
    });
    connect(cbSalesman, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            propose();
    });
    connect(cbCurr, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            currencyChosen();
    });
    connect(edtDate, &ck::DateEdit::dateChanged, this, [this] {
        if (!m_filling)
            propose();
    });
    connect(cbPlace, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            propose();
    });
    // textEdited fires on the user's typing but not on setText(), so a rate that propose() writes
    // into the box is not taken for a typed one.
    connect(edtDiscountRate, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Typed: kept; emptied: a special price rule's again.
        m_rateTyped = !text.trimmed().isEmpty();
        propose();
    });
    // The charges are part of the query, so a change asks the rules again.
    connect(edtCharges, &QLineEdit::textEdited, this, [this] { propose(); });

    // Read before the lists and the first setEditable(), both of which depend on these settings.
    m_params = ord::loadSalesParams(ordDb());
    fillLists();
    setEnterMovesFocus(true);
    // The dialog starts locked; inserting or updating unlocks it.
    setEditable(false);
    resize(1000, 640);
}

QString TOrd500_02Form::tid(int n) const
{
    // Text 1 is "ORD50002001" for a quotation and "ORD51002001" for an order.
    return QStringLiteral("%1%2").arg(QLatin1String(m_doc == ord::Doc::Quotation ? "ORD50002" : "ORD51002"))
        .arg(n, 3, 10, QLatin1Char('0'));
}

QLabel *TOrd500_02Form::addLabelled(QFormLayout *form, const QString &labelId, QWidget *editor, bool key)
{
    auto *label = new QLabel(GetDBString(labelId), this);
    label->setBuddy(editor);
    if (key)
        ck::markKeyField(label);
    form->addRow(label, editor);
    return label;
}

void TOrd500_02Form::fillLists()
{
    ck::Connection &db = ordDb();
    // Filling a box changes its current index; without the flag the handlers would ask for
    // proposals while the lists are half loaded.
    m_filling = true;
    ck::fillIdCombo(db, cbType, QStringLiteral("select O100_001,O100_002 from ORD100 order by O100_001"));
    ck::fillIdCombo(db, cbCustomer,
                    QStringLiteral("select O150_001,O150_002 || ' ' || coalesce(O150_003,'') from ORD150 order by O150_002"));
    ck::fillIdCombo(db, cbSalesman,
                    QStringLiteral("select H150_001,H150_002 || ' ' || coalesce(H150_003,'') from HRM150 order by H150_002"),
                    QStringLiteral(" "));
    ck::fillIdCombo(db, cbCurr, QStringLiteral("select G100_001,G100_002 from GLD100 order by G100_002"));
    ck::fillIdCombo(db, cbTerm, QStringLiteral("select G110_001,G110_002 from GLD110 order by G110_002"));
    cbMethod->clear();
    // The methods are added in order from 0, so a method's number is also its index in the box.
    // showDocument() and input() both rely on that.
    for (int m = 0; m <= 4; ++m)
        cbMethod->addItem(GetDBString(ord::methodNameId(m_doc, m)), m);
    // A typed address is taken only where several addresses are allowed.
    cbPlace->setEditable(m_params.anyAddress);
    // A box that is not editable has no line edit, and lineEdit() is null.
    if (cbPlace->lineEdit())
        cbPlace->lineEdit()->setMaxLength(20);
    // Items and units are kept in memory, so each line's boxes can be filled from them without
    // reading the lists again.
    m_items.clear();
    auto items = db.select(QStringLiteral("select I150_001,I150_002,I150_003 from INV150 order by I150_002"));
    while (items->next())
        m_items << std::pair{items->value(0).toLongLong(),
                             QString(items->value(1).toString() + QLatin1Char(' ') + items->value(2).toString()).trimmed()};
    m_units.clear();
    auto units = db.select(QStringLiteral("select I140_001,I140_002,I140_003 from INV140 order by I140_002"));
    while (units->next())
        m_units << std::pair{units->value(0).toLongLong(),
                             QString(units->value(1).toString() + QLatin1Char(' ') + units->value(2).toString()).trimmed()};
    m_filling = false;
}

void TOrd500_02Form::fillAddresses()
{
    // Remembered before clear() wipes it. Afterwards the same address is chosen if the customer
    // has it, or put back as typed text if the box takes typing; failing both, the blank first
    // entry stays chosen.
    const QString typed = cbPlace->currentText();
    cbPlace->clear();
    cbPlace->addItem(QString());
    const QVariant customer = ck::comboId(cbCustomer);
    if (customer.isValid()) {
        for (const QVariant &a : ordDb().column(
                 QStringLiteral("select O152_002 from ORD152 where O152_001=? order by O152_002"), {customer}))
            cbPlace->addItem(a.toString());
    }
    const int at = cbPlace->findText(typed);
    if (at >= 0)
        cbPlace->setCurrentIndex(at);
    else if (cbPlace->isEditable())
        cbPlace->setEditText(typed);
}

void TOrd500_02Form::OpenData(const QString &number, const QString &)
{
    // The returns inside leave only the lambda, not the method.
    runAction([&] {
        FKey = number;
        FMode.clear();
        if (number.isEmpty()) {
            prepareNew();
            return;
        }
        const std::optional<ord::StoredDocument> stored = ord::loadDocument(ordDb(), m_doc, number);
        if (!stored) {
            // A document that is gone leaves an empty form without a key, so a later
            // ActUpdateExecute() does nothing.
            FKey.clear();
            Commfun::ShowMsg(QLatin1String(ord::texts::kChangedMeanwhile), 0);
            prepareNew();
            return;
        }
        showDocument(*stored);
    });
    // Reached for a new, a missing and a loaded document alike. It has to follow the loading,
    // because addLine() creates its boxes enabled and they are locked here.
    setEditable(false);
}

void TOrd500_02Form::prepareNew()
{
    ck::Connection &db = ordDb();
    m_filling = true;
    // With automatic numbering the code box stays empty with a placeholder; the number appears
    // once saving returns it.
    m_autoCode = Commfun::GetAutoCoding(db, QLatin1String(ord::tables(m_doc).program));
    edtCode->clear();
    edtCode->setPlaceholderText(m_autoCode ? entryText(6) : QString());
    edtCode->setToolTip(edtCode->placeholderText());
    cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
    edtDate->setDate(Commfun::GetServerDate(db).date());
    cbCustomer->setCurrentIndex(-1);
    cbSalesman->setCurrentIndex(0);
    // The account set's own currency, at its rate.
    ck::selectComboId(cbCurr, db.value(QStringLiteral("select G100_001 from GLD100 where G100_004<>0 order by G100_001")));
    // A payment term is chosen beforehand only if there is exactly one; otherwise the user has to
    // pick.
    cbTerm->setCurrentIndex(cbTerm->count() == 1 ? 0 : -1);
    cbMethod->setCurrentIndex(0);
    edtDiscountRate->setText(QStringLiteral("0"));
    edtCharges->setText(QStringLiteral("0"));
    m_rateTyped = false;
    m_orderDiscount.reset();
    memTerms->clear();
    memRemarks->clear();
    grdLines->setRowCount(0);
    m_filling = false;
    // Called directly because the handler of the currency box was silenced when the currency was
    // selected above. It fills in the rate.
    currencyChosen();
    fillAddresses();
}

void TOrd500_02Form::showDocument(const ord::StoredDocument &stored)
{
    const ord::DocumentInput &in = stored.input;
    m_filling = true;
    edtCode->setText(in.key);
    edtCode->setPlaceholderText(QString());
    edtCode->setToolTip(QString());
    ck::selectComboId(cbType, in.salesType);
    edtDate->setDate(in.date);
    ck::selectComboId(cbCustomer, in.customer);
    // A document without a salesman holds 0, while the box is searched for the id -1.
    ck::selectComboId(cbSalesman, in.salesman == 0 ? QVariant(-1) : QVariant(in.salesman));
    ck::selectComboId(cbCurr, in.currency);
    edtRate->setText(in.rate);
    ck::selectComboId(cbTerm, in.paymentTerm);
    // A method outside 0 to 4 shows as no choice.
    cbMethod->setCurrentIndex(in.method >= 0 && in.method <= 4 ? in.method : -1);
    edtDiscountRate->setText(in.discountRate);
    edtCharges->setText(in.charges);
    memTerms->setPlainText(in.terms);
    memRemarks->setPlainText(in.remarks);
    grdLines->setRowCount(0);
    m_filling = false;
    // Follows the selection of the customer, whose addresses it lists; the box's handler, which
    // would normally do this, was silenced.
    fillAddresses();
    m_filling = true;
    // An address the customer no longer has is added to the list, so the document still shows what
    // it holds.
    if (cbPlace->findText(in.address) < 0 && !in.address.isEmpty())
        cbPlace->addItem(in.address);
    cbPlace->setCurrentIndex(cbPlace->findText(in.address));
    m_filling = false;
    for (const ord::LineInput &l : in.lines) {
        addLine();
        const int row = grdLines->rowCount() - 1;
        // Raised again for each line, since addLine() lowers the flag when it is done.
        m_filling = true;
        setLineItem(row, l.item);
        fillUnitBox(row, l.item, l.unit);
        setCellText(row, ColQuantity, l.quantity);
        setCellText(row, ColPrice, l.price);
        setCellText(row, ColDiscountRate, l.discountRate);
        setCellText(row, ColDiscount, l.discount);
        setCellText(row, ColTaxRate, l.taxRate);
        // What was stored counts as typed: the document shows what it holds.
        // A discount amount that the rate gives anyway is the rate's.
        grdLines->item(row, ColPrice)->setData(Qt::UserRole, true);
        // The discount counts as typed unless the calculation proves otherwise, so it also does
        // when a figure cannot be read or the sum overflows. If the rate works out to 20.00, a
        // stored 20.00 is the rate's and follows it later; a stored 15.00 is kept as typed.
        bool typedDiscount = true;
        const std::optional<double> qty = typedNumber(l.quantity);
        const std::optional<ck::Money> price = ck::Money::parse(l.price);
        const std::optional<ck::Money> discount = ck::Money::parse(l.discount);
        if (qty && price && discount) {
            try {
                typedDiscount = ord::lineFigures(*qty, *price, typedNumber(l.discountRate).value_or(0),
                                                 typedNumber(l.taxRate).value_or(0))
                                    .discount
                    != *discount;
            } catch (const std::overflow_error &) {
            }
            if (typedDiscount)
                setCellText(row, ColDiscount, ck::formatFloat(QStringLiteral("0.00"), *discount));
        }
        grdLines->item(row, ColDiscount)->setData(Qt::UserRole, typedDiscount);
        m_filling = false;
    }
    // A discount without a rate came from an order-level rule's amount.
    m_rateTyped = false;
    m_orderDiscount.reset();
    // A zero rate with a stored discount of, say, 50.00 keeps the amount in m_orderDiscount and
    // empties the rate box. The box must be empty, because recompute() uses the amount only then.
    if (typedNumber(in.discountRate).value_or(0) == 0 && !stored.discount.isZero()) {
        m_orderDiscount = stored.discount;
        edtDiscountRate->clear();
    }
    // The sums are worked out once here, as the handlers were silenced while the cells were
    // filled.
    recompute();
}

void TOrd500_02Form::ActInsertExecute()
{
    runAction([this] {
        FKey.clear();
        prepareNew();
        // The mode has to be set before setEditable(), which reads it to decide whether the code
        // may be typed.
        FMode = QStringLiteral("ADD");
        setEditable(true);
        edtCode->setReadOnly(m_autoCode);
        (m_autoCode ? static_cast<QWidget *>(cbType) : edtCode)->setFocus(Qt::OtherFocusReason);
    });
}

void TOrd500_02Form::ActUpdateExecute()
{
    runAction([this] {
        if (FKey.isEmpty())
            return;
        // The state is read again from the database, as it may have changed since the document was
        // shown. Only state 0 may be edited; another state and a missing document give different
        // messages.
        const std::optional<int> state = ord::documentState(ordDb(), m_doc, FKey);
        if (!state || *state != 0) {
            Commfun::ShowMsg(state ? QLatin1String(ord::tables(m_doc).editRefused)
                                   : QLatin1String(ord::texts::kChangedMeanwhile),
                             0);
            return;
        }
        FMode = QStringLiteral("UPD");
        setEditable(true);
        edtCode->setReadOnly(true);
        // A price or discount that can no longer be typed follows the
        // proposal again, as it will be saved.
        // A rate that equals what the rules give now is theirs, and follows them.
        const ord::DocumentProposal now = ord::proposeDocument(ordDb(), documentQuery());
        for (int row = 0; row < grdLines->rowCount(); ++row) {
            if (!m_params.priceByHand)
                markTyped(row, ColPrice, false);
            if (!m_params.discountByHand)
                markTyped(row, ColDiscount, false);
            // If the rules give 5, a stored 5 stays free to follow them, while a stored 7 is
            // marked as typed and kept. An empty cell compares as 0.
            markTyped(row, ColDiscountRate,
                      typedNumber(cellText(row, ColDiscountRate)).value_or(0) != now.lines.value(row).discountRate);
        }
        m_rateTyped = typedNumber(edtDiscountRate->text()).value_or(0) != now.discountRate.value_or(0);
        // Runs after all the marks are set, since they decide which values the proposal may
        // replace.
        propose();
        cbType->setFocus(Qt::OtherFocusReason);
    });
}

void TOrd500_02Form::setEditable(bool editable)
{
    // Read by propose(), addLine(), deleteLine() and bbtnOkClick(), so it is set together with the
    // widgets.
    m_editable = editable;
    for (QWidget *w : std::initializer_list<QWidget *>{cbType, edtDate, cbCustomer, cbSalesman, cbCurr, edtRate,
                                                        cbTerm, cbPlace, cbMethod, edtDiscountRate, btnAddLine,
                                                        btnDeleteLine})
        w->setEnabled(editable);
    // The code can be typed only for a new document without automatic numbering; an existing
    // document keeps its number.
    edtCode->setReadOnly(!editable || FMode != QLatin1String("ADD") || m_autoCode);
    edtCharges->setEnabled(editable && m_params.chargesByHand);
    memTerms->setReadOnly(!editable);
    memRemarks->setReadOnly(!editable);
    bbtnOk->setVisible(editable);
    // Edit triggers do not reach widgets placed in cells, so the item and unit boxes are switched
    // one by one.
    for (int row = 0; row < grdLines->rowCount(); ++row) {
        for (int c : {ColItem, ColUnit})
            if (QComboBox *box = lineBox(row, c))
                box->setEnabled(editable);
    }
    grdLines->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TOrd500_02Form::currencyChosen()
{
    const QVariant currency = ck::comboId(cbCurr);
    if (currency.isValid()) {
        const QVariant rate = ordDb().value(QStringLiteral("select G100_005 from GLD100 where G100_001=?"), {currency});
        // A missing, zero or negative rate becomes 1. Otherwise trailing zeros of the six decimals
        // go, and the point with them if nothing follows it: 7.250000 becomes 7.25 and 10.000000
        // becomes 10, as the zero before the point is not at the end.
        edtRate->setText(rate.isNull() || rate.toDouble() <= 0
                             ? QStringLiteral("1")
                             : QString::fromLatin1(ck::roundedDecimalText(rate.toDouble(), 6))
                                   .remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
    }
    // Also runs without a chosen currency; the rate box then keeps its text.
    propose();
}

void TOrd500_02Form::addLine()
{
    const int row = grdLines->rowCount();
    // Placing cells raises cellChanged, and cellEdited() would then reach for cells of this row
    // that do not exist yet.
    m_filling = true;
    grdLines->insertRow(row);
    auto *item = makeBox(grdLines, "cbLineItem");
    item->addItem(QString(), -1);
    for (const auto &[id, text] : std::as_const(m_items))
        item->addItem(text, id);
    auto *unit = makeBox(grdLines, "cbLineUnit");
    grdLines->setCellWidget(row, ColItem, item);
    grdLines->setCellWidget(row, ColUnit, unit);
    for (int c = ColQuantity; c < LineColumnCount; ++c) {
        auto *cell = new QTableWidgetItem;
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Quantity, discount rate and tax rate can always be typed while editing, price and
        // discount only where the settings allow it. The other columns are results and stay
        // closed.
        const bool typed = c == ColQuantity || c == ColDiscountRate || c == ColTaxRate
            || (c == ColPrice && m_params.priceByHand) || (c == ColDiscount && m_params.discountByHand);
        if (!typed)
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        // The mark for "typed by hand". False lets propose() and recompute() overwrite the cell.
        cell->setData(Qt::UserRole, false);
        grdLines->setItem(row, c, cell);
    }
    m_filling = false;
    // The handler holds the box and not its row number, because deleteLine() moves the later rows
    // up: after the first line is deleted, the box of row 1 sits in row 0. The row is looked up at
    // each change.
    connect(item, &QComboBox::currentIndexChanged, this, [this, item] {
        if (m_filling)
            return;
        for (int r = 0; r < grdLines->rowCount(); ++r) {
            if (grdLines->cellWidget(r, ColItem) == item) {
                const QVariant id = ck::comboId(item);
                // Unit 0 asks for the item's own unit.
                fillUnitBox(r, id.toLongLong(), 0);
                // A new item takes its own price.
                markTyped(r, ColPrice, false);
                propose();
            }
        }
    });
    // Skipped while the form is locked, so lines added for display do not pull the focus into the
    // grid.
    if (m_editable) {
        grdLines->setCurrentCell(row, ColItem);
        item->setFocus(Qt::OtherFocusReason);
    }
}

void TOrd500_02Form::deleteLine()
{
    // Without a current cell the row is -1 and nothing is removed.
    const int row = grdLines->currentRow();
    if (row < 0 || !m_editable)
        return;
    grdLines->removeRow(row);
    recompute();
}

void TOrd500_02Form::setLineItem(int row, qint64 item)
{
    if (QComboBox *box = lineBox(row, ColItem))
        ck::selectComboId(box, item);
}

void TOrd500_02Form::setLineUnit(int row, qint64 unit)
{
    if (QComboBox *box = lineBox(row, ColUnit))
        ck::selectComboId(box, unit);
}

void TOrd500_02Form::fillUnitBox(int row, qint64 item, qint64 unit)
{
    QComboBox *box = lineBox(row, ColUnit);
    if (!box)
        return;
    // The earlier value is put back at the end instead of false, because showDocument() calls this
    // in the middle of its own filling and still needs the flag afterwards.
    const bool filling = m_filling;
    m_filling = true;
    box->clear();
    for (const auto &[id, text] : std::as_const(m_units))
        box->addItem(text, id);
    // The item's own unit unless another was stored.
    if (unit == 0 && item != 0)
        unit = ordDb().value(QStringLiteral("select I150_011 from INV150 where I150_001=?"), {item}).toLongLong();
    ck::selectComboId(box, unit);
    m_filling = filling;
}

QComboBox *TOrd500_02Form::lineBox(int row, int column) const
{
    // Null for a cell that holds no combo box; callers that pass a possibly missing row have to
    // test it.
    return qobject_cast<QComboBox *>(grdLines->cellWidget(row, column));
}

QString TOrd500_02Form::cellText(int row, int column) const
{
    const QTableWidgetItem *cell = grdLines->item(row, column);
    // The item and unit columns hold widgets and no cell item, so they give an empty text.
    return cell ? cell->text() : QString();
}

// Writes without waking cellEdited(). recompute() depends on this: its own results would otherwise
// start it again.
void TOrd500_02Form::setCellText(int row, int column, const QString &text)
{
    const bool filling = m_filling;
    m_filling = true;
    if (QTableWidgetItem *cell = grdLines->item(row, column))
        cell->setText(text);
    m_filling = filling;
}

// Changing the mark raises cellChanged just as changing the text does, so it is silenced too;
// otherwise it would pass for an edit by the user.
void TOrd500_02Form::markTyped(int row, int column, bool typed)
{
    const bool filling = m_filling;
    m_filling = true;
    if (QTableWidgetItem *cell = grdLines->item(row, column))
        cell->setData(Qt::UserRole, typed);
    m_filling = filling;
}

void TOrd500_02Form::cellEdited(int row, int column)
{
    if (m_filling)
        return;
    // Storing the mark raises cellChanged once more and enters this method again. The second round
    // stores the same value, which Qt ignores, so it goes no deeper.
    if (column == ColPrice || column == ColDiscount || column == ColDiscountRate) {
        // Typed by hand: kept; emptied: proposed or computed again.
        grdLines->item(row, column)->setData(Qt::UserRole, !cellText(row, column).trimmed().isEmpty());
    }
    // Quantity and tax rate are part of the query, and an emptied price has to be proposed anew.
    // The other columns go straight to the figures.
    if (column == ColQuantity || column == ColPrice || column == ColTaxRate)
        propose();
    else
        recompute();
}

ord::DocumentQuery TOrd500_02Form::documentQuery() const
{
    ord::DocumentQuery q;
    q.date = edtDate->date();
    q.currency = ck::comboId(cbCurr).toLongLong();
    q.customer = ck::comboId(cbCustomer).toLongLong();
    q.salesman = ck::comboId(cbSalesman).toLongLong();
    q.address = cbPlace->currentText();
    // Only a typed rate is passed on. A rate the rules gave earlier goes as 0, so they do not get
    // their own answer back as the user's wish.
    q.discountRate = m_rateTyped ? typedNumber(edtDiscountRate->text()).value_or(0) : 0;
    q.charges = ck::Money::parse(edtCharges->text().trimmed()).value_or(ck::Money());
    // One entry per grid row, even for a blank one with item 0: propose() matches the answers to
    // the rows by position.
    for (int r = 0; r < grdLines->rowCount(); ++r)
        q.lines << ord::DocumentQuery::Line{ck::comboId(lineBox(r, ColItem)).toLongLong(),
                                           typedNumber(cellText(r, ColQuantity)).value_or(0),
                                           typedNumber(cellText(r, ColTaxRate)).value_or(0)};
    return q;
}

void TOrd500_02Form::propose()
{
    // While locked or filling, the rules are not asked and the shown prices stand; just the sums
    // are refreshed.
    if (m_filling || !m_editable) {
        recompute();
        return;
    }
    runAction([&] {
        const ord::DocumentProposal p = ord::proposeDocument(ordDb(), documentQuery());
        for (int r = 0; r < grdLines->rowCount(); ++r) {
            // A row without an answer gets a default proposal instead of an access out of range.
            const ord::Proposal line = p.lines.value(r);
            if (!grdLines->item(r, ColPrice)->data(Qt::UserRole).toBool())
                setCellText(r, ColPrice, line.price.toString());
            if (!grdLines->item(r, ColDiscountRate)->data(Qt::UserRole).toBool())
                setCellText(r, ColDiscountRate, QString::number(line.discountRate));
        }
        // Kept even when the rate was typed; recompute() ignores it as long as the rate box holds
        // text.
        m_orderDiscount = p.discount;
        // An order-level amount shows as an empty rate: the amount holds.
        if (!m_rateTyped)
            edtDiscountRate->setText(p.discount && !p.discountRate ? QString()
                                                                   : QString::number(p.discountRate.value_or(0)));
    });
    // Outside the action, so the figures follow the latest input even if asking the rules failed.
    recompute();
}

void TOrd500_02Form::recompute()
{
    QList<ord::LineFigures> figures;
    for (int r = 0; r < grdLines->rowCount(); ++r) {
        const std::optional<double> qty = typedNumber(cellText(r, ColQuantity));
        const std::optional<ck::Money> price = ck::Money::parse(cellText(r, ColPrice).trimmed());
        const double rate = typedNumber(cellText(r, ColDiscountRate)).value_or(0);
        const double tax = typedNumber(cellText(r, ColTaxRate)).value_or(0);
        // Set only for a discount typed by hand, and then passed to the calculation beside the
        // rate. A typed text that is no amount counts as not typed here, and the computed discount
        // replaces it below.
        std::optional<ck::Money> typedDiscount;
        if (grdLines->item(r, ColDiscount)->data(Qt::UserRole).toBool())
            typedDiscount = ck::Money::parse(cellText(r, ColDiscount).trimmed());
        // A line without a readable quantity or price, or one that overflows, keeps empty figures.
        // It is still added to the list, so the remaining lines and the totals are worked out.
        ord::LineFigures f;
        try {
            if (qty && price)
                f = ord::lineFigures(*qty, *price, rate, tax, typedDiscount);
        } catch (const std::overflow_error &) {
            f = {};
        }
        figures << f;
        // A typed discount is left as it was written and not reformatted under the user's hands.
        if (!typedDiscount)
            setCellText(r, ColDiscount, ck::formatFloat(QStringLiteral("0.00"), f.discount));
        setCellText(r, ColAmount, ck::formatFloat(kMoneyFormat, f.amount));
        setCellText(r, ColNet, ck::formatFloat(kMoneyFormat, f.net));
        setCellText(r, ColTax, ck::formatFloat(kMoneyFormat, f.tax));
        setCellText(r, ColReceivable, ck::formatFloat(kMoneyFormat, f.receivable));
    }
    // The order-level amount counts only while the rate box is empty. With 50.00 in
    // m_orderDiscount and an empty box the amount is passed; once 5 is typed, the rate 5 is passed
    // and no amount.
    const double headerRate = typedNumber(edtDiscountRate->text()).value_or(0);
    const ck::Money charges = ck::Money::parse(edtCharges->text().trimmed()).value_or(ck::Money());
    ord::HeaderFigures h;
    try {
        h = ord::headerFigures(figures, headerRate, charges,
                               edtDiscountRate->text().trimmed().isEmpty() ? m_orderDiscount : std::nullopt);
    } catch (const std::overflow_error &) {
        // Totals that overflow are shown as empty figures, not as those of the previous input.
        h = {};
    }
    edtTotal->setText(ck::formatFloat(kMoneyFormat, h.total));
    edtDiscount->setText(ck::formatFloat(kMoneyFormat, h.discount));
    edtReceivable->setText(ck::formatFloat(kMoneyFormat, h.receivable));
}

ord::DocumentInput TOrd500_02Form::input() const
{
    ord::DocumentInput in;
    // An empty key stands for a new document. The typed number goes along only then, while an
    // existing document is named by FKey alone.
    in.key = FMode == QLatin1String("ADD") ? QString() : FKey;
    in.number = FMode == QLatin1String("ADD") ? edtCode->text() : QString();
    in.salesType = ck::comboId(cbType).toLongLong();
    in.date = edtDate->date();
    in.customer = ck::comboId(cbCustomer).toLongLong();
    in.salesman = ck::comboId(cbSalesman).toLongLong();
    in.currency = ck::comboId(cbCurr).toLongLong();
    // Rates, charges and the lines' figures are passed as text, just as they stand in the boxes.
    in.rate = edtRate->text();
    in.paymentTerm = ck::comboId(cbTerm).toLongLong();
    in.address = cbPlace->currentText();
    // The index is the method's number, by the order in which fillLists() added them; -1 means
    // none is chosen.
    in.method = cbMethod->currentIndex();
    in.terms = memTerms->toPlainText();
    in.remarks = memRemarks->toPlainText();
    in.discountRate = edtDiscountRate->text();
    in.charges = m_params.chargesByHand ? edtCharges->text() : QString();
    for (int r = 0; r < grdLines->rowCount(); ++r) {
        ord::LineInput l;
        l.item = ck::comboId(lineBox(r, ColItem)).toLongLong();
        l.unit = ck::comboId(lineBox(r, ColUnit)).toLongLong();
        l.quantity = cellText(r, ColQuantity);
        // Only what was typed goes as typed; the rest the rules work out as shown.
        if (grdLines->item(r, ColPrice)->data(Qt::UserRole).toBool())
            l.price = cellText(r, ColPrice);
        // Unlike price and discount, the rate goes as shown whether it was typed or proposed.
        l.discountRate = cellText(r, ColDiscountRate);
        if (grdLines->item(r, ColDiscount)->data(Qt::UserRole).toBool())
            l.discount = cellText(r, ColDiscount);
        l.taxRate = cellText(r, ColTaxRate);
        in.lines << l;
    }
    in.user = ck::session().AUserName;
    return in;
}

QString TOrd500_02Form::fieldLabel(const ord::Problem &p) const
{
    const QString label = GetDBString(columnTextId(p.field));
    if (p.line < 0)
        return label;
    return entryText(7).replace(QLatin1String("%1"), QString::number(p.line + 1)) + QLatin1Char(' ') + label;
}

void TOrd500_02Form::focusProblem(const ord::Problem &p)
{
    // The last three characters are the column number: "O500B_005" gives 5.
    const int n = p.field.right(3).toInt();
    // The first six characters, such as "O500B_", name the line table and tell a line's field from
    // a header field.
    if (p.field.startsWith(ord::lineCol(m_doc, 1).left(6))) {
        // A line problem that names no existing row leads to the button that adds one.
        if (p.line < 0 || p.line >= grdLines->rowCount()) {
            btnAddLine->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Searches the caption table backwards: rule column 5 is found at index 2, so grid column
        // 2 gets the focus. Item and unit cells pass it to their box, the others to the grid.
        for (int c = 0; c < LineColumnCount; ++c) {
            if (kLineColumnOf[c] != n)
                continue;
            grdLines->setCurrentCell(p.line, c);
            if (QWidget *w = grdLines->cellWidget(p.line, c))
                w->setFocus(Qt::OtherFocusReason);
            else
                grdLines->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const std::pair<int, QWidget *> controls[] = {
        {1, edtCode}, {2, cbType}, {3, edtDate}, {5, cbSalesman}, {7, cbCurr}, {8, edtRate}, {9, cbTerm},
        {13, edtDiscountRate}, {15, edtCharges}, {17, cbCustomer}, {18, cbPlace}, {19, cbMethod},
    };
    // Header columns by number. A disabled box is passed over, since it cannot take the focus.
    for (const auto &[column, w] : controls) {
        if (column == n && w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
    }
}

bool TOrd500_02Form::bbtnOkClick()
{
    // The number boxes are checked before anything is collected, so a refused figure never reaches
    // the save.
    if (!m_editable || !ck::checkNumberBoxes(this))
        return false;
    ord::SaveResult r;
    const ord::DocumentInput in = input();
    // If the action fails, the dialog stays open with everything that was entered.
    if (!runAction([&] { r = ord::saveDocument(ordDb(), m_doc, in, m_params); }))
        return false;
    // A refusal is one message about the document as a whole and ends the attempt; problems name
    // single fields and are listed together below.
    if (!r.refusal.isEmpty()) {
        Commfun::ShowMsg(r.refusal, 0);
        return false;
    }
    if (!r.problems.isEmpty()) {
        QStringList lines;
        for (const ord::Problem &p : std::as_const(r.problems)) {
            const QString line = GetDBString(p.textId) + QLatin1Char(' ') + fieldLabel(p);
            if (!lines.contains(line))
                lines << line;
        }
        ck::Message m;
        m.id = r.problems.first().textId;
        m.text = lines.join(QLatin1Char('\n'));
        ck::messageService().inform(m);
        // The message names all problems, but the focus can go to just one, the first.
        focusProblem(r.problems.first());
        return false;
    }
    // The number comes from the save, as a new document with automatic numbering had none until
    // now.
    FKey = r.number;
    edtCode->setText(r.number);
    // Set before accept(), which ends the dialog.
    setQueryAgain(true);
    accept();
    return true;
}
