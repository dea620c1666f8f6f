/*
 * Builds the requisition form, fills it from the database and turns its controls back into one
 * record for saving. A caller runs OpenData() first, which resets mode and state and leaves the
 * form locked, then ActInsertExecute() or ActUpdateExecute(), which set FMode and unlock it. FMode
 * decides whether input() sends the typed number or the stored key, and m_state whether a change
 * may start. On OK that record goes to pur::saveRequisition(), and pur::entrySaved() receives the
 * outcome with the two maps from rule columns to controls and grid columns.
 */
#include "Pur500_02.h"

#include "PurEntryDialog.h"
#include "PurTexts.h"

#include "corekit/base/TextStore.h"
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

VE_REGISTER_FORM(TPur500_02Form);

namespace {

// Handed out by reference and asked for at each use, so the form keeps no connection of its own.
ck::Connection &purReqDb()
{
    return ck::accountSetConnection();
}

// The dialog's own captions "PURE0001nnn".
QString purReqText(int n)
{
    // Zero padding to three digits makes 7 ask for PURE0001007.
    return Commfun::GetDBString(QStringLiteral("PURE0001%1").arg(n, 3, 10, QLatin1Char('0')), 1);
}

// The header columns a rule problem names, by the control that holds them.
const QList<std::pair<int, const char *>> kPurReqControls{{1, "edtCode"},     {2, "cbType"},  {3, "edtDate"},
                                                          {7, "cbRequester"}, {8, "cbDept"},  {9, "edtPlace"}};

// The grid column of a line column a rule problem names ("P500B_005").
int purReqGridColumn(int lineColumn)
{
    // Numbers other than 3, 4 and 5 fall to the needed-by date, so a further line column needs its
    // own case here, or its problems would point at the date.
    return lineColumn == 3   ? TPur500_02Form::ColItem
           : lineColumn == 4 ? TPur500_02Form::ColUnit
           : lineColumn == 5 ? TPur500_02Form::ColQuantity
                             : TPur500_02Form::ColNeededBy;
}

} // namespace

// The order of the steps matters: the controls, grid and buttons exist before the signals are
// connected, and setEditable(false) comes last because it works on the widgets made above. The
// form therefore starts locked.
TPur500_02Form::TPur500_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PUR500"), parent)
{
    setObjectName(QStringLiteral("Pur500_02Form"));
    setWindowTitle(purReqText(1));
    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    outer->addLayout(columns);

    const auto line = [this](const char *name, int length) {
        auto *e = new QLineEdit(this);
        // kPurReqControls refers to controls by this object name, so a name changed here must
        // change there too.
        e->setObjectName(QLatin1String(name));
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
    cbRequester = box("cbRequester");
    cbDept = box("cbDept");
    edtPlace = line("edtPlace", 20);
    edtSource = line("edtSource", 60);
    // The source is shown for information and input() doesn't read it, so the box takes neither
    // typing nor focus, in edit mode too.
    edtSource->setReadOnly(true);
    edtSource->setFocusPolicy(Qt::NoFocus);
    memRemarks = new QPlainTextEdit(this);
    memRemarks->setObjectName(QStringLiteral("memRemarks"));
    memRemarks->setMaximumHeight(60);
    pur::addEntryRow(this, left, QStringLiteral("PUR50001004"), edtCode, true);
    pur::addEntryRow(this, left, QStringLiteral("PUR50001005"), cbType, true);
    pur::addEntryRow(this, left, QStringLiteral("PUR50001006"), edtDate, true);
    pur::addEntryRow(this, left, QStringLiteral("PUR50001008"), edtSource);
    pur::addEntryRow(this, right, QStringLiteral("PUR50001010"), cbRequester, true);
    pur::addEntryRow(this, right, QStringLiteral("PUR50001011"), cbDept, true);
    pur::addEntryRow(this, right, QStringLiteral("PUR50001012"), edtPlace);
    pur::addEntryRow(this, right, QStringLiteral("PUR50001015"), memRemarks);

    grdLines = new QTableWidget(0, LineColumnCount, this);
    grdLines->setObjectName(QStringLiteral("grdLines"));
    grdLines->setHorizontalHeaderLabels({purReqText(2), purReqText(3), purReqText(4), purReqText(5)});
    ck::setNumberColumn(grdLines, ColQuantity, ck::NumberRule::decimal(4));
    grdLines->horizontalHeader()->setSectionResizeMode(ColItem, QHeaderView::Stretch);
    grdLines->verticalHeader()->setVisible(false);
    outer->addWidget(grdLines, 1);
    auto *lineButtons = new QHBoxLayout;
    btnAddLine = new QPushButton(purReqText(6), this);
    btnAddLine->setObjectName(QStringLiteral("btnAddLine"));
    btnDeleteLine = new QPushButton(purReqText(7), this);
    btnDeleteLine->setObjectName(QStringLiteral("btnDeleteLine"));
    lineButtons->addWidget(btnAddLine);
    lineButtons->addWidget(btnDeleteLine);
    lineButtons->addStretch(1);
    outer->addLayout(lineButtons);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("PUR12002008"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("PUR12002009"), 1));

    connect(btnAddLine, &QPushButton::clicked, this, &TPur500_02Form::addLine);
    connect(btnDeleteLine, &QPushButton::clicked, this, &TPur500_02Form::deleteLine);
    connect(bbtnOk, &QPushButton::clicked, this, &TPur500_02Form::bbtnOkClick);
    // The activated signal comes from a pick by the user, not from a selection made in code.
    // OpenData() can thus select the requester without the stored department being replaced.
    connect(cbRequester, &QComboBox::activated, this, [this] { requesterChosen(); });

    // These header lists are read once for the life of the form, so a type, person or department
    // added later appears when the form is built anew.
    runAction([this] {
        ck::Connection &db = purReqDb();
        ck::fillIdCombo(db, cbType, QStringLiteral("select P100_001,P100_002 from PUR100 order by P100_001"));
        ck::fillIdCombo(db, cbRequester,
                        QStringLiteral("select H150_001,H150_002||' '||coalesce(H150_003,'') from HRM150 order by H150_002"));
        ck::fillIdCombo(db, cbDept, QStringLiteral("select H100_001,H100_002 from HRM100 order by H100_002"));
    });
    resize(760, 480);
    setEditable(false);
}

// Ends locked for a new requisition as well as a stored one. The grid is emptied first because the
// load appends its rows through addLine().
void TPur500_02Form::OpenData(const QString &number, const QString &)
{
    FKey = number;
    FMode.clear();
    grdLines->setRowCount(0);
    m_state = 0;
    if (number.isEmpty()) {
        edtCode->clear();
        edtDate->setDate(Commfun::GetServerDate(purReqDb()).date());
        cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
        cbRequester->setCurrentIndex(-1);
        cbDept->setCurrentIndex(-1);
        edtSource->setText(Commfun::GetDBString(pur::sourceNameIds(pur::Doc::Requisition).value(0), 1));
        setEditable(false);
        return;
    }
    runAction([&] {
        const std::optional<pur::StoredRequisition> s = pur::loadRequisition(purReqDb(), number);
        // The requisition may have gone since its number was read. abortAction() leaves the lambda
        // here, so the lines below can rely on s holding a value.
        if (!s) {
            Commfun::ShowMsg(QString::fromLatin1(pur::texts::kChangedMeanwhile), 0);
            ck::abortAction();
        }
        m_state = s->state;
        edtCode->setText(number);
        ck::selectComboId(cbType, s->input.type);
        edtDate->setDate(s->input.date);
        ck::selectComboId(cbRequester, s->input.requester);
        ck::selectComboId(cbDept, s->input.department);
        edtPlace->setText(s->input.place);
        memRemarks->setPlainText(s->input.remarks);
        // value() yields an empty id for a source code outside the list instead of failing.
        const QString source = Commfun::GetDBString(pur::sourceNameIds(pur::Doc::Requisition).value(s->source), 1);
        // A source with number 12 reads as its name, a blank and 12; without a number the name
        // stands alone.
        edtSource->setText(s->sourceNumber.isEmpty() ? source : source + QLatin1Char(' ') + s->sourceNumber);
        for (const pur::RequisitionLine &l : s->input.lines) {
            addLine();
            const int row = grdLines->rowCount() - 1;
            // setLineItem() first selects the item's default unit, and fillUnits() then puts the
            // stored unit over it. A stored unit of 0 keeps the default.
            setLineItem(row, l.item);
            fillUnits(row, l.item, l.unit);
            grdLines->item(row, ColQuantity)->setText(l.quantity);
            // A line stored without a date keeps the empty editor that addLine() made.
            if (l.neededBy.isValid())
                lineDate(row)->setDate(l.neededBy);
        }
    });
    // Must follow the loading of the rows: addLine() creates its boxes enabled, and setEditable()
    // locks just the rows it finds.
    setEditable(false);
}

void TPur500_02Form::ActInsertExecute()
{
    FMode = QStringLiteral("ADD");
    const bool autoCode = Commfun::GetAutoCoding(purReqDb(), QStringLiteral("PUR500"));
    // Automatic numbering changes nothing but the hint in the empty box; a number may still be
    // typed and is sent by input().
    edtCode->setPlaceholderText(autoCode ? Commfun::GetDBString(QStringLiteral("PURE0001008"), 1) : QString());
    setEditable(true);
    if (grdLines->rowCount() == 0)
        addLine();
}

void TPur500_02Form::ActUpdateExecute()
{
    // Only a new requisition changes; the others stay on show.
    if (m_state != 0) {
        Commfun::ShowMsg(QString::fromLatin1(pur::texts::kRequisitionEditRefused), 0);
        return;
    }
    FMode = QStringLiteral("UPD");
    setEditable(true);
    // Has to come after setEditable(true), which opens the number box. During a change the number
    // is fixed, and input() identifies the requisition by FKey, not by this box.
    edtCode->setReadOnly(true);
}

// Switches the whole form between view and edit and keeps the answer in m_editable for
// bbtnOkClick(). Text boxes become read-only instead of disabled, so their text can still be
// selected and copied while viewing.
void TPur500_02Form::setEditable(bool editable)
{
    m_editable = editable;
    for (QWidget *w : std::initializer_list<QWidget *>{cbType, edtDate, cbRequester, cbDept, btnAddLine, btnDeleteLine})
        w->setEnabled(editable);
    edtCode->setReadOnly(!editable);
    edtPlace->setReadOnly(!editable);
    memRemarks->setReadOnly(!editable);
    // The quantity is a plain cell without a widget to disable, so the edit triggers are what
    // close it in view mode.
    grdLines->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < grdLines->rowCount(); ++r) {
        lineBox(r, ColItem)->setEnabled(editable);
        lineBox(r, ColUnit)->setEnabled(editable);
        lineDate(r)->setEnabled(editable);
    }
    bbtnOk->setVisible(editable);
}

// Proposes the department stored with the requester, replacing the one selected before; the user
// can still pick another afterwards.
void TPur500_02Form::requesterChosen()
{
    const QVariant requester = ck::comboId(cbRequester);
    if (!requester.isValid())
        return;
    runAction([&] {
        ck::selectComboId(cbDept, purReqDb().value(QStringLiteral("select H150_005 from HRM150 where H150_001=?"),
                                                   {requester}));
    });
}

// Returns null where the cell holds no combo box, so callers pass ColItem or ColUnit and an
// existing row.
QComboBox *TPur500_02Form::lineBox(int row, int column) const
{
    return qobject_cast<QComboBox *>(grdLines->cellWidget(row, column));
}

ck::DateEdit *TPur500_02Form::lineDate(int row) const
{
    return qobject_cast<ck::DateEdit *>(grdLines->cellWidget(row, ColNeededBy));
}

// Reads both lists from the database for the new row, so opening a requisition of 10 lines reads
// them 10 times.
void TPur500_02Form::addLine()
{
    const int row = grdLines->rowCount();
    grdLines->insertRow(row);
    auto *item = new QComboBox(grdLines);
    auto *unit = new QComboBox(grdLines);
    runAction([&] {
        ck::fillIdCombo(purReqDb(), item,
                        QStringLiteral("select I150_001,I150_002||' '||coalesce(I150_003,'') from INV150 order by I150_002"));
        ck::fillIdCombo(purReqDb(), unit, QStringLiteral("select I140_001,I140_002 from INV140 order by I140_002"));
    });
    // A filled combo box selects its first entry by itself. Clearing both keeps an untouched line
    // without item and unit, which input() passes on as 0.
    item->setCurrentIndex(-1);
    unit->setCurrentIndex(-1);
    grdLines->setCellWidget(row, ColItem, item);
    grdLines->setCellWidget(row, ColUnit, unit);
    grdLines->setItem(row, ColQuantity, new QTableWidgetItem);
    grdLines->item(row, ColQuantity)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *date = new ck::DateEdit(grdLines);
    date->clear();
    grdLines->setCellWidget(row, ColNeededBy, date);
    // The row number isn't captured because it shifts when a line above is deleted. If row 0 of
    // three goes, the box made for row 2 is found at row 1. The unit 0 asks fillUnits() for the
    // new item's default.
    connect(item, &QComboBox::activated, this, [this, item] {
        for (int r = 0; r < grdLines->rowCount(); ++r)
            if (lineBox(r, ColItem) == item)
                fillUnits(r, ck::comboId(item).toLongLong(), 0);
    });
    // Makes the new row the current one, which is also the row deleteLine() would remove.
    grdLines->setCurrentCell(row, ColItem);
}

void TPur500_02Form::deleteLine()
{
    // Without a current cell currentRow() is -1, and the call does nothing.
    if (grdLines->currentRow() >= 0)
        grdLines->removeRow(grdLines->currentRow());
}

// For a selection made in code, which doesn't reach the handler set up in addLine(); the unit is
// therefore filled here as well.
void TPur500_02Form::setLineItem(int row, qint64 item)
{
    ck::selectComboId(lineBox(row, ColItem), item);
    fillUnits(row, item, 0);
}

// Selects a unit in the list addLine() has already loaded. Unit 5 is taken without a query, unit 0
// with item 12 looks up the unit of item 12, and 0 with item 0 stays 0.
void TPur500_02Form::fillUnits(int row, qint64 item, qint64 unit)
{
    // A line takes its item's unit unless it names another.
    if (unit == 0 && item != 0)
        runAction([&] {
            unit = purReqDb().value(QStringLiteral("select I150_011 from INV150 where I150_001=?"), {item}).toLongLong();
        });
    ck::selectComboId(lineBox(row, ColUnit), unit);
}

pur::RequisitionInput TPur500_02Form::input() const
{
    pur::RequisitionInput in;
    // The modes fill opposite fields: ADD sends the typed number and an empty key, UPD the key and
    // an empty number. In view mode both stay empty.
    in.key = FMode == QLatin1String("UPD") ? FKey : QString();
    in.number = FMode == QLatin1String("ADD") ? edtCode->text().trimmed() : QString();
    in.type = ck::comboId(cbType).toLongLong();
    in.date = edtDate->date();
    in.requester = ck::comboId(cbRequester).toLongLong();
    in.department = ck::comboId(cbDept).toLongLong();
    in.place = edtPlace->text();
    in.remarks = memRemarks->toPlainText();
    in.user = ck::session().AUserName;
    // Empty rows are passed on too and the order is kept, so a position in lines is also the row
    // of the grid. Quantities go as typed text.
    for (int r = 0; r < grdLines->rowCount(); ++r)
        in.lines << pur::RequisitionLine{ck::comboId(lineBox(r, ColItem)).toLongLong(),
                                         ck::comboId(lineBox(r, ColUnit)).toLongLong(),
                                         grdLines->item(r, ColQuantity)->text(), lineDate(r)->date()};
    return in;
}

bool TPur500_02Form::bbtnOkClick()
{
    if (!ck::checkNumberBoxes(this))
        return false;
    // Hiding OK isn't enough to keep a viewed requisition unchanged, as this method is public and
    // can be called directly.
    if (!m_editable)
        return false;
    pur::SaveResult result;
    // result is read just when runAction() reports success; otherwise the dialog stays open with
    // what was typed.
    if (!runAction([&] { result = pur::saveRequisition(purReqDb(), input()); }))
        return false;
    if (!pur::entrySaved(this, grdLines, {pur::Doc::Requisition, kPurReqControls, &purReqGridColumn}, result))
        return false;
    // The number and the request to query again are set before accept() closes the dialog, so they
    // are ready for whoever waits for it.
    FKey = result.number;
    setQueryAgain(true);
    accept();
    return true;
}
