/*
 * A list of product lines is searched by item code, kind and date range. The controls in Panel1
 * hold the criteria; sbSearchClick turns them into a statement through productLinesStatement and
 * opens it in the base form's list, and the constructor runs that search once at the end. The item
 * code can be typed, in which case it is checked against INV150 when the box loses focus, or
 * picked from a dialog over the same table. Captions come from numbered texts whose order is tied
 * to the column table and to the kind choices.
 */
#include "Ord300_01.h"

#include "OrdAnalysis.h"

#include "corekit/analysis/AnalysisForm.h"
#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/VeSelData.h"

#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TOrd300_01Form);

using namespace ord;

namespace {

// Pads the number to three digits, so 7 gives ORD30001007.
QString productsId(int number)
{
    return QStringLiteral("ORD30001%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString productsText(int number)
{
    return Commfun::GetDBString(productsId(number), 1);
}

// The grid's columns after the kind, captioned by ORD30001006 on.
const struct
{
    // A row's caption follows from its position: FCode, the first, takes text 6 and FAcrAmt, the
    // seventeenth, text 22. Inserting or reordering rows shifts the captions after them, and text
    // 23 already belongs to the kind choices.
    const char *field;
    int width;
    // True aligns the column right; otherwise the default alignment is kept.
    bool number;
    const char *format;
} kProductColumns[] = {
    {"FCode", 110, false, ""},    {"FDate", 90, false, "yyyy-mm-dd"}, {"FCust", 100, false, ""},
    {"FCustName", 140, false, ""}, {"FItem", 90, false, ""},          {"FItemName", 140, false, ""},
    {"FItemSpec", 110, false, ""}, {"FUnitName", 60, false, ""},      {"FQty", 70, true, ""},
    {"FPrice", 80, true, ",0.00##"}, {"FAmount", 90, true, ",0.00"},  {"FDisRate", 60, true, ""},
    {"FDisAmt", 80, true, ",0.00"}, {"FNetAmt", 90, true, ",0.00"},   {"FTaxRate", 60, true, ""},
    {"FTaxAmt", 80, true, ",0.00"}, {"FAcrAmt", 90, true, ",0.00"},
};

} // namespace

TOrd300_01Form::TOrd300_01Form(QWidget *parent) : TBas200_03Form(QStringLiteral("ORD300"), parent)
{
    setObjectName(QStringLiteral("Ord300_01Form"));
    lblItem = new QLabel(Panel1);
    edtItem = new QLineEdit(Panel1);
    edtItem->setObjectName(QStringLiteral("edtItem"));
    edtItem->setMaxLength(30);
    edtItem->setMaximumWidth(140);
    // The filter is what notices the focus leaving the box and starts the code check.
    edtItem->installEventFilter(this);
    lblItem->setBuddy(edtItem);
    sbItem = new QToolButton(Panel1);
    sbItem->setObjectName(QStringLiteral("sbItem"));
    sbItem->setText(QStringLiteral("..."));
    lblType = new QLabel(Panel1);
    cbType = new QComboBox(Panel1);
    cbType->setObjectName(QStringLiteral("cbType"));
    lblType->setBuddy(cbType);
    lblDate = new QLabel(Panel1);
    edtFromDate = new ck::DateEdit(Panel1);
    edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
    edtToDate = new ck::DateEdit(Panel1);
    edtToDate->setObjectName(QStringLiteral("edtToDate"));
    lblDate->setBuddy(edtFromDate);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    // Searching does not take the focus, so a typed code is not checked first.
    sbSearch->setFocusPolicy(Qt::NoFocus);
    for (QWidget *w : std::initializer_list<QWidget *>{lblItem, edtItem, sbItem, lblType, cbType, lblDate, edtFromDate,
                                                       edtToDate, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    connect(sbItem, &QToolButton::clicked, this, [this] { runAction([this] { sbItemClick(); }); });

    // The kind shows as its name in the kind's place; the number stays a
    // field for the sort and the reports.
    ck::FieldDef kindName{QStringLiteral("FTypeName"), ck::FieldType::String, 20};
    // The value comes from the handler below, not from the statement's result.
    kindName.calculated = true;
    kindName.readOnly = true;
    ADOQuery1.declareField(kindName);
    ck::FieldDef kind{QStringLiteral("FType"), ck::FieldType::Unknown};
    kind.visible = false;
    ADOQuery1.declareField(kind);
    // FType serves as an index into m_kindNames, 0 for text 26 and 1 for text 27. The names are
    // looked up when a record is calculated, so SetInterface has to fill them before the first
    // search.
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &r) {
        r.setValue(QStringLiteral("FTypeName"), m_kindNames.value(r.value(QStringLiteral("FType")).toInt()));
    });
    QList<ck::GridColumn> columns{ck::GridColumn(QStringLiteral("FTypeName"), productsId(5), 70)};
    int id = 6;
    for (const auto &c : kProductColumns)
        columns << ck::GridColumn(QLatin1String(c.field), productsId(id++), c.width,
                                  c.number ? Qt::AlignRight : Qt::Alignment{}, QLatin1String(c.format));
    setListColumns(columns);

    qryInv150.setConnection(&ck::SYSDM()->ADOC);
    qryInv150.setSQL(QStringLiteral("select I150_001,I150_002,I150_003,I150_004 from INV150 order by I150_002"));
    // The order matters: SetInterface fills the kind choices and names, then the dates are set,
    // and only then can the search read them all.
    runAction([this] {
        SetInterface();
        qryInv150.open();
        // The starting range is the month of the server's date, so a wrong clock on the
        // workstation does not change it.
        const QDateTime today = Commfun::GetServerDate();
        edtFromDate->setDate(Commfun::GetMonthFirstDate(today));
        edtToDate->setDate(Commfun::GetMonthEndDate(today));
        sbSearchClick();
    });
}

TOrd300_01Form::~TOrd300_01Form() = default;

void TOrd300_01Form::SetInterface()
{
    TBas200_03Form::SetInterface();
    setWindowTitle(productsText(1));
    lblItem->setText(productsText(2));
    lblType->setText(productsText(3));
    lblDate->setText(productsText(4));
    sbSearch->setText(productsText(28));
    sbItem->setAccessibleName(productsText(2));
    // Clearing the box loses the selection, so the index is kept and put back after the texts are
    // reloaded. On the first call it is -1 and becomes 0.
    const int kind = cbType->currentIndex();
    cbType->clear();
    // The position of each entry is cast to ProductKind in sbSearchClick, so the texts must stay
    // in that enum's order.
    for (int n = 23; n <= 25; ++n)
        cbType->addItem(productsText(n));
    cbType->setCurrentIndex(kind < 0 ? 0 : kind);
    m_kindNames = {productsText(26), productsText(27)};
}

// A refresh searches with whatever the controls hold now, not with the criteria of the last
// search.
void TOrd300_01Form::RefreshEvent()
{
    sbSearchClick();
}

void TOrd300_01Form::sbSearchClick()
{
    // An empty result ends the search and leaves the list as it was. Otherwise the wait cursor is
    // held until this method returns, which covers opening the list.
    const std::optional<ck::WaitCursor> wait = ck::beginRangeSearch(edtFromDate, edtToDate);
    if (!wait)
        return;
    // With no kind selected the index is -1, which max turns into the first kind.
    const ck::SqlFragment q = productLinesStatement(ProductKind(std::max(0, cbType->currentIndex())),
                                                    edtFromDate->date(), edtToDate->date(), edtItem->text().trimmed());
    openList(q.sql, q.params);
}

void TOrd300_01Form::sbItemClick()
{
    if (!edtItem->hasFocus())
        edtItem->setFocus();
    // An open query is run again, so items added since the last pick can appear.
    qryInv150.isActive() ? qryInv150.requery() : qryInv150.open();
    ck::TVeSelDataForm picker(this);
    // The three columns reuse the grid's captions for FItem, FItemName and FItemSpec, texts 10 to
    // 12.
    picker.OpenSelData(&qryInv150, nullptr,
                       {{"I150_002", productsId(10), 100}, {"I150_003", productsId(11), 180}, {"I150_004", productsId(12), 140}});
    // The picker works on qryInv150 itself, so the chosen item is read from that query's current
    // row.
    if (picker.ShowModal() == ck::kModalOk && !qryInv150.isEmpty())
        edtItem->setText(qryInv150.value(QStringLiteral("I150_002")).toString());
}

// Accepts a blank box, since the item is optional. A code found in INV150 is replaced by its
// stored form, which also drops surrounding spaces; an unknown one is cleared and the focus
// returned.
void TOrd300_01Form::edtItemExit()
{
    const QString code = edtItem->text().trimmed();
    if (code.isEmpty())
        return;
    const QVariant found = ck::SYSDM()->ADOC.value(QStringLiteral("select I150_002 from INV150 where I150_002=?"), {code});
    if (found.isValid() && !found.isNull()) {
        edtItem->setText(found.toString());
        return;
    }
    // Cleared before the message, so another loss of focus meanwhile finds a blank box and does
    // not report the code twice.
    edtItem->clear();
    Commfun::ShowMsg(QStringLiteral("UMS10000267"), 0);
    edtItem->setFocus();
}

bool TOrd300_01Form::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class still decides its result, so the edit box can do
    // its own focus handling.
    if (watched == edtItem && event->type() == QEvent::FocusOut)
        runAction([this] { edtItemExit(); });
    return TBas200_03Form::eventFilter(watched, event);
}
