/*
 * Edits one stock-taking plan in memory and writes header and cards together only when OK is
 * pressed. OpenData loads a plan and ends in view mode; ActInsertExecute or ActUpdateExecute then
 * sets FMode and unlocks the controls. FMode and m_key steer the rest: which boxes are open,
 * whether printing is possible and whether a save adds or updates. Cards live in adsInv600B, are
 * filled from the stored plan or from picked on-hand rows, and are handed to savePlan in row
 * order. Callers learn through queryAgain whether their list is out of date.
 */
#include "Inv600_02.h"

#include "InvCountSheets.h"
#include "InvForms.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeSelData.h"

#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TInv600_02Form);

using namespace inv;

namespace {

ck::DateEdit *planEditorDate(QWidget *parent, const char *name)
{
    auto *d = new ck::DateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

ck::FieldDef planCardField(const char *name, ck::FieldType type, int size = 0)
{
    return ck::FieldDef{QString::fromLatin1(name), type, size};
}

} // namespace

// Builds the controls first, because SetInterface looks up the labels by object name and sets
// texts on the actions and buttons. The form starts locked; nothing can be edited until
// ActInsertExecute or ActUpdateExecute is called.
TInv600_02Form::TInv600_02Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("INV600"), parent), ADOQuery1(&db()), qryInv100(&db())
{
    setObjectName(QStringLiteral("Inv600_02Form"));
    setEnterMovesFocus(true);
    edtCode = stockTakingBox(this, "edtCode", 30, true);
    edtName = stockTakingBox(this, "edtName", 50, false);
    edtStatus = stockTakingBox(this, "edtStatus", 0, true);
    edtWhs = stockTakingBox(this, "edtWhs", 20, false);
    sbWhs = new QToolButton(this);
    sbWhs->setObjectName(QStringLiteral("sbWhs"));
    sbWhs->setText(QStringLiteral("..."));
    edtWhsName = stockTakingBox(this, "edtWhsName", 0, true);
    edtFromDate = planEditorDate(this, "edtFromDate");
    edtToDate = planEditorDate(this, "edtToDate");
    edtFactFromDate = planEditorDate(this, "edtFactFromDate");
    edtFactToDate = planEditorDate(this, "edtFactToDate");
    // The actual dates are display only: they are disabled here and setEditable does not include
    // them in its list.
    edtFactFromDate->setEnabled(false);
    edtFactToDate->setEnabled(false);
    edtQty = stockTakingBox(this, "edtQty", 0, true);
    edtQty->setAlignment(Qt::AlignRight);
    memRemark = new QPlainTextEdit(this);
    memRemark->setObjectName(QStringLiteral("memRemark"));
    memRemark->setMaximumHeight(50);
    edtCreateDate = stockTakingBox(this, "edtCreateDate", 0, true);
    edtCreateUser = stockTakingBox(this, "edtCreateUser", 0, true);
    edtModifyDate = stockTakingBox(this, "edtModifyDate", 0, true);
    edtModifyUser = stockTakingBox(this, "edtModifyUser", 0, true);

    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    QFormLayout *forms[3] = {new QFormLayout, new QFormLayout, new QFormLayout};
    for (QFormLayout *f : forms)
        columns->addLayout(f, 1);
    outer->addLayout(columns);
    auto *whsRow = new QHBoxLayout;
    whsRow->addWidget(edtWhs, 1);
    whsRow->addWidget(sbWhs);
    whsRow->addWidget(edtWhsName, 2);
    // Labels by text id, in the order of their ids.
    const struct
    {
        const char *name;
        QWidget *buddy;
        int column;
        QLayout *row;
    } labels[] = {{"lblCode", edtCode, 0, nullptr},           {"lblName", edtName, 0, nullptr},
                  {"lblStatus", edtStatus, 0, nullptr},       {"lblWhs", edtWhs, 0, whsRow},
                  {"lblQty", edtQty, 0, nullptr},             {"lblFromDate", edtFromDate, 1, nullptr},
                  {"lblToDate", edtToDate, 1, nullptr},       {"lblFactFromDate", edtFactFromDate, 1, nullptr},
                  {"lblFactToDate", edtFactToDate, 1, nullptr}, {"lblRemark", memRemark, 1, nullptr}};
    for (const auto &l : labels) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(l.name));
        label->setBuddy(l.buddy);
        // Only the warehouse has a row layout of its own, holding code, button and name. Its label
        // still has the code box as buddy, so the keyboard shortcut of the label leads there.
        if (l.row)
            forms[l.column]->addRow(label, l.row);
        else
            forms[l.column]->addRow(label, l.buddy);
        if (l.buddy == edtCode)
            lblCode = label;
    }
    const std::pair<const char *, QLineEdit *> stamps[] = {{"INV60002012", edtCreateDate},
                                                           {"INV60002013", edtCreateUser},
                                                           {"INV60002014", edtModifyDate},
                                                           {"INV60002015", edtModifyUser}};
    for (const auto &[id, box] : stamps) {
        auto *label = new QLabel(text(id), this);
        label->setBuddy(box);
        forms[2]->addRow(label, box);
    }

    // GetDetailData copies the cards by these names, so a field added here must also be a column
    // of planCardsSql. FItemNo and FLocNo are not shown in the grid but are the keys that are
    // saved; FItemID and FLocID are the codes the user sees.
    adsInv600B.setFields({planCardField("FPlanNo", ck::FieldType::String, 30),
                          planCardField("FNo", ck::FieldType::Integer),
                          planCardField("FItemNo", ck::FieldType::Integer),
                          planCardField("FItemID", ck::FieldType::String, 30),
                          planCardField("FItemName", ck::FieldType::String, 60),
                          planCardField("FItemSpec", ck::FieldType::String, 60),
                          planCardField("FUnitID", ck::FieldType::String, 20),
                          planCardField("FUnitName", ck::FieldType::String, 50),
                          planCardField("FLocNo", ck::FieldType::Integer),
                          planCardField("FLocID", ck::FieldType::String, 20),
                          planCardField("FLocName", ck::FieldType::String, 50),
                          planCardField("FQty", ck::FieldType::Float),
                          planCardField("FBookQty", ck::FieldType::Float),
                          planCardField("FIsPrint", ck::FieldType::Boolean),
                          planCardField("FIsFinish", ck::FieldType::Boolean)});
    adsInv600B.createDataSet();
    wwDBGrid1 = new ck::BrowseGrid(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setGroupPanelVisible(false);
    wwDBGrid1->setDataSet(&adsInv600B);
    const QString qty = QStringLiteral("#,##0.####");
    wwDBGrid1->setColumns({{QStringLiteral("FItemID"), QStringLiteral("INV60002020"), 110},
                           {QStringLiteral("FItemName"), QStringLiteral("INV60002021"), 160},
                           {QStringLiteral("FItemSpec"), QStringLiteral("INV60002022"), 110},
                           {QStringLiteral("FUnitName"), QStringLiteral("INV60002024"), 60},
                           {QStringLiteral("FLocID"), QStringLiteral("INV60002025"), 80},
                           {QStringLiteral("FLocName"), QStringLiteral("INV60002026"), 110},
                           {QStringLiteral("FQty"), QStringLiteral("INV60002027"), 90, Qt::AlignRight, qty},
                           {QStringLiteral("FIsPrint"), QStringLiteral("INV60002028"), 50, Qt::AlignCenter,
                            ck::kCheckBoxFormat},
                           {QStringLiteral("FIsFinish"), QStringLiteral("INV60002029"), 50, Qt::AlignCenter,
                            ck::kCheckBoxFormat}});
    // The text is worked out on request from the current record count, so wwDBGrid1UpdateFooter
    // has to ask for a reload after cards are added or removed.
    wwDBGrid1->setSummaryText(QStringLiteral("FItemID"), [this]() -> QString {
        return text("COM00004002") + QLocale().toString(adsInv600B.recordCount());
    });
    outer->addWidget(wwDBGrid1, 1);
    mmiAdd = new QAction(this);
    mmiAdd->setObjectName(QStringLiteral("mmiAdd"));
    mmiAdd->setShortcut(QKeySequence(QStringLiteral("Alt+I")));
    mmiDel = new QAction(this);
    mmiDel->setObjectName(QStringLiteral("mmiDel"));
    mmiDel->setShortcut(QKeySequence(QStringLiteral("Alt+E")));
    // The grid offers the two actions as its context menu. The buttons below trigger the same
    // actions, so menu, shortcut and button share one path and one enabled state.
    wwDBGrid1->addAction(mmiAdd);
    wwDBGrid1->addAction(mmiDel);
    wwDBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(mmiAdd, &QAction::triggered, this, [this] { runAction([this] { edtItemIDCustomDlg(); }); });
    connect(mmiDel, &QAction::triggered, this, [this] { runAction([this] { mmiDelClick(); }); });

    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnAdd = new QPushButton(this);
    bbtnAdd->setObjectName(QStringLiteral("bbtnAdd"));
    bbtnDel = new QPushButton(this);
    bbtnDel->setObjectName(QStringLiteral("bbtnDel"));
    bbtnPrint = new QPushButton(this);
    bbtnPrint->setObjectName(QStringLiteral("bbtnPrint"));
    buttons.row->insertWidget(0, bbtnAdd);
    buttons.row->insertWidget(1, bbtnDel);
    buttons.row->insertWidget(2, bbtnPrint);
    connect(bbtnAdd, &QPushButton::clicked, mmiAdd, &QAction::trigger);
    connect(bbtnDel, &QPushButton::clicked, mmiDel, &QAction::trigger);
    connect(bbtnPrint, &QPushButton::clicked, this, [this] { runAction([this] { ActPrintExecute(); }); });
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    connect(sbWhs, &QToolButton::clicked, this, [this] { runAction([this] { sbWhsClick(); }); });
    connect(edtWhs, &QLineEdit::editingFinished, this, [this] {
        // setText resets the modified flag, so a code filled in by OpenData or by the picker is
        // not looked up again; only a typed code is checked when the box is left.
        if (edtWhs->isModified())
            runAction([this] { edtWhsExit(); });
    });
    SetInterface();
    runAction([this] {
        qryInv100.open(QStringLiteral("select I100_001,I100_002,I100_003 from INV100 order by I100_002"));
    });
    // FMode and m_key are still empty here, so printing is disabled as well.
    setEditable(false);
    resize(960, 620);
}

// Labels are matched by the object names given in the constructor, and a name that is not found is
// skipped. The two buttons copy the action texts, so the actions must be set first.
void TInv600_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(text("INV60002001"));
    static const char *const labelIds[][2] = {
        {"lblCode", "INV60002030"},     {"lblName", "INV60002031"},     {"lblStatus", "INV60002032"},
        {"lblWhs", "INV60002033"},      {"lblQty", "INV60002034"},      {"lblFromDate", "INV60002035"},
        {"lblToDate", "INV60002036"},   {"lblFactFromDate", "INV60002037"}, {"lblFactToDate", "INV60002038"},
        {"lblRemark", "INV60002039"}};
    for (const auto &l : labelIds)
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(l[0])))
            label->setText(text(l[1]));
    mmiAdd->setText(text("INV60002040"));
    mmiDel->setText(text("INV60002041"));
    bbtnAdd->setText(mmiAdd->text());
    bbtnDel->setText(mmiDel->text());
    bbtnPrint->setText(text("INV60002042"));
    bbtnOk->setText(text("INV60003011"));
    bbtnExit->setText(text("INV60003012"));
    // Indexed by the state number in I600A_003, in the same order as in the plan list.
    m_stateTexts = {text("INV60002017"), text("INV60002018"), text("INV60002019")};
}

// Reads FMode and m_key, so callers must set both before calling it.
void TInv600_02Form::setEditable(bool editable)
{
    for (QWidget *w : std::initializer_list<QWidget *>{edtName, edtWhs, sbWhs, edtFromDate, edtToDate})
        w->setEnabled(editable);
    memRemark->setReadOnly(!editable);
    // The plan number can be typed only for a new plan, and only when numbers are not assigned
    // automatically. An existing plan keeps its number, since m_key identifies it when it is
    // saved.
    edtCode->setReadOnly(!(editable && FMode == QLatin1String("ADD")
                           && !Commfun::GetAutoCoding(db(), QStringLiteral("INV600"))));
    mmiAdd->setEnabled(editable);
    mmiDel->setEnabled(editable);
    bbtnAdd->setEnabled(editable);
    bbtnDel->setEnabled(editable);
    bbtnOk->setEnabled(editable);
    // Only a plan opened by its number can be printed. This does not depend on editable, so
    // printing works in view mode and while updating.
    bbtnPrint->setEnabled(FMode != QLatin1String("ADD") && !m_key.isEmpty());
}

// Both ways out clear FMode before locking the controls, so an edit mode has to be entered again
// after each load. With an empty number, or one without a row, the boxes are left as they are; for
// a new plan ActInsertExecute resets them.
void TInv600_02Form::OpenData(const QString &number)
{
    m_key = number;
    FMode = number.isEmpty() ? QStringLiteral("ADD") : QStringLiteral("UPD");
    // The left join still loads a plan whose warehouse row is gone; the warehouse boxes are then
    // empty.
    ADOQuery1.open(QStringLiteral("select A.*,W.I100_002,W.I100_003 from INV600A A"
                                  " left join INV100 W on W.I100_001=A.I600A_004 where A.I600A_001=?"),
                   {number});
    if (number.isEmpty() || ADOQuery1.isEmpty()) {
        FMode.clear();
        setEditable(false);
        return;
    }
    const auto v = [this](const char *f) { return ADOQuery1.value(QString::fromLatin1(f)); };
    edtCode->setText(v("I600A_001").toString());
    edtName->setText(v("I600A_002").toString());
    const int state = v("I600A_003").toInt();
    // With three texts, state 2 shows the third and state 3 shows nothing.
    edtStatus->setText(state >= 0 && state < m_stateTexts.size() ? m_stateTexts.at(state) : QString());
    edtWhs->setText(v("I100_002").toString());
    edtWhsName->setText(v("I100_003").toString());
    edtFromDate->setDate(v("I600A_005").toDateTime().date());
    edtToDate->setDate(v("I600A_006").toDateTime().date());
    // An actual date not yet recorded is null in the row and is passed on as a null QDate.
    edtFactFromDate->setDate(v("I600A_007").isValid() ? v("I600A_007").toDateTime().date() : QDate());
    edtFactToDate->setDate(v("I600A_008").isValid() ? v("I600A_008").toDateTime().date() : QDate());
    memRemark->setPlainText(v("I600A_014").toString());
    edtCreateDate->setText(stampText(v("I600A_010")));
    edtCreateUser->setText(v("I600A_011").toString());
    edtModifyDate->setText(stampText(v("I600A_012")));
    edtModifyUser->setText(v("I600A_013").toString());
    GetDetailData(number);
    FMode.clear();
    setEditable(false);
}

// Replaces the cards in memory with the stored ones, dropping what was there.
void TInv600_02Form::GetDetailData(const QString &number)
{
    QVariantList params;
    ck::Query cards(&db());
    cards.open(planCardsSql(number, countSheetShowsBook(), params), params);
    // The grid is detached while rows are appended, so that it does not follow every single one.
    adsInv600B.disableControls();
    adsInv600B.emptyDataSet();
    const QStringList fields = adsInv600B.fieldNames();
    for (int r = 0; r < cards.recordCount(); ++r) {
        // Values are collected in the order of the data set's own fields, because appendRecord
        // takes them by position.
        QVariantList row;
        for (const QString &f : fields)
            row << cards.value(r, f);
        adsInv600B.appendRecord(row);
    }
    adsInv600B.first();
    adsInv600B.enableControls();
    wwDBGrid1UpdateFooter();
}

void TInv600_02Form::wwDBGrid1UpdateFooter()
{
    // This is the number of cards, not a sum of their quantities: two cards of 10 and 5 pieces
    // show 2.
    edtQty->setText(QLocale().toString(adsInv600B.recordCount()));
    wwDBGrid1->reloadCaptions();
}

// Resets every box and the cards, so nothing of a plan shown earlier gets into the new one. The
// empty m_key together with "ADD" makes the save create a plan.
void TInv600_02Form::ActInsertExecute()
{
    m_key.clear();
    FMode = QStringLiteral("ADD");
    const bool automatic = Commfun::GetAutoCoding(db(), QStringLiteral("INV600"));
    edtCode->clear();
    edtCode->setPlaceholderText(automatic ? text("INV60002043") : QString());
    edtName->clear();
    // A new plan starts in state 0; value(0) gives an empty text if the list has no entries.
    edtStatus->setText(m_stateTexts.value(0));
    edtWhs->clear();
    edtWhsName->clear();
    // The date comes from the server, so a wrong clock on the workstation does not matter.
    const QDate today = Commfun::GetServerDate(db()).date();
    edtFromDate->setDate(today);
    edtToDate->setDate(today);
    edtFactFromDate->clear();
    edtFactToDate->clear();
    memRemark->clear();
    for (QLineEdit *e : {edtCreateDate, edtCreateUser, edtModifyDate, edtModifyUser})
        e->clear();
    adsInv600B.emptyDataSet();
    wwDBGrid1UpdateFooter();
    // Must come before the focus is set: edtName is disabled until now, and a disabled box cannot
    // take the focus.
    setEditable(true);
    (automatic ? edtName : edtCode)->setFocus();
}

void TInv600_02Form::ActUpdateExecute()
{
    // The check is made against the database at this moment. When it refuses, FMode stays empty
    // and the form remains in view mode.
    if (!showResult({planEditRefusal(db(), m_key), {}}))
        return;
    FMode = QStringLiteral("UPD");
    setEditable(true);
    edtName->setFocus();
}

// Returns the internal key for the code in the box, looked up in the database. An empty box gives
// 0, and so does a lookup without a value, which callers treat as no warehouse.
qint64 TInv600_02Form::warehouseId() const
{
    const QString code = edtWhs->text().trimmed();
    if (code.isEmpty())
        return 0;
    return db().value(QStringLiteral("select I100_001 from INV100 where I100_002=?"), {code}).toLongLong();
}

void TInv600_02Form::sbWhsClick()
{
    edtWhs->setFocus();
    qryInv100.open();
    TVeSelDataForm picker(this);
    // The picker works on qryInv100 itself, so after it is accepted the current row of the query
    // is the choice. Any other outcome leaves both boxes unchanged.
    picker.OpenSelData(&qryInv100, nullptr,
                       {{QStringLiteral("I100_002"), QStringLiteral("INV60002005"), 100},
                        {QStringLiteral("I100_003"), QStringLiteral("INV60002006"), 200}});
    if (ck::runModal(picker) != QDialog::Accepted || qryInv100.isEmpty())
        return;
    edtWhs->setText(qryInv100.value(QStringLiteral("I100_002")).toString());
    edtWhsName->setText(qryInv100.value(QStringLiteral("I100_003")).toString());
}

bool TInv600_02Form::edtWhsExit()
{
    const QString code = edtWhs->text().trimmed();
    // An empty box is accepted here; picking cards is what insists on a warehouse.
    if (code.isEmpty())
        return true;
    if (qryInv100.locate(QStringLiteral("I100_002"), code)) {
        // The stored code is written back, which also drops blanks typed around it.
        edtWhs->setText(qryInv100.value(QStringLiteral("I100_002")).toString());
        edtWhsName->setText(qryInv100.value(QStringLiteral("I100_003")).toString());
        return true;
    }
    edtWhs->clear();
    edtWhsName->clear();
    Commfun::ShowMsg(QString::fromLatin1(texts::kPlanWarehouseUnknown), 0);
    edtWhs->setFocus();
    return false;
}

void TInv600_02Form::edtItemIDCustomDlg()
{
    // The on-hand rows are picked for one warehouse, so its key must be known first; otherwise the
    // focus goes to the warehouse box and nothing is picked.
    const qint64 warehouse = warehouseId();
    if (warehouse == 0) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kPlanPickNoWarehouse), 0);
        edtWhs->setFocus();
        ck::abortAction();
    }
    addPickedRows(pickStockRows(this, QStringLiteral("INV501"), warehouse, QString()));
}

// Works on the cards in memory only. The scan is repeated for each picked row, so a row added a
// moment ago counts too, and the same item and location picked twice in one call ends up as one
// card.
void TInv600_02Form::addPickedRows(const QList<QVariantMap> &rows)
{
    static const char *const copied[] = {"FItemNo", "FItemID",  "FItemName", "FItemSpec", "FUnitID",
                                         "FUnitName", "FLocNo", "FLocID",   "FLocName",  "FQty"};
    const bool book = countSheetShowsBook();
    for (const QVariantMap &picked : rows) {
        int next = 1;
        int found = -1;
        const QString item = picked.value(QStringLiteral("FItemID")).toString();
        const QString location = picked.value(QStringLiteral("FLocID")).toString();
        for (int r = 0; r < adsInv600B.recordCount(); ++r) {
            // The scan goes through all cards even after a match, because the new number is the
            // highest one plus 1. With cards 1, 2 and 5 the next is 6; if the pick matches card 2,
            // that card becomes 6 and the order in the grid is 1, 6, 5. An empty list starts at 1.
            next = std::max(next, adsInv600B.value(r, QStringLiteral("FNo")).toInt() + 1);
            // The first match wins. When an item has cards at two locations, a picked row without
            // a location replaces the upper one.
            if (found < 0 && adsInv600B.value(r, QStringLiteral("FItemID")).toString() == item
                && (location.isEmpty() || adsInv600B.value(r, QStringLiteral("FLocID")).toString() == location))
                found = r;
        }
        if (found >= 0) {
            adsInv600B.setRow(found);
            adsInv600B.edit();
        } else {
            adsInv600B.append();
        }
        // Empty for a new plan. The save does not use this field; it passes the key and the number
        // of the plan separately.
        adsInv600B.setValue(QStringLiteral("FPlanNo"), m_key);
        adsInv600B.setValue(QStringLiteral("FNo"), next);
        for (const char *f : copied)
            adsInv600B.setValue(QString::fromLatin1(f), picked.value(QString::fromLatin1(f)));
        // Left null, not zero, when count sheets do not show the book quantity, so it cannot be
        // read as a stock of 0.
        adsInv600B.setValue(QStringLiteral("FBookQty"), book ? picked.value(QStringLiteral("FQty")) : QVariant());
        // A replaced card starts over: it counts as neither printed nor counted, whatever it was
        // before.
        adsInv600B.setValue(QStringLiteral("FIsPrint"), false);
        adsInv600B.setValue(QStringLiteral("FIsFinish"), false);
        adsInv600B.post();
    }
    wwDBGrid1UpdateFooter();
}

void TInv600_02Form::mmiDelClick()
{
    if (adsInv600B.recordCount() == 0 || adsInv600B.row() < 0) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kEmptyList), 0);
        return;
    }
    if (Commfun::ShowDialog(QString::fromLatin1(texts::kCardDeleteAsk), 0, ck::kDefaultNo) != ck::kAnswerYes)
        return;
    // Removes the card from memory only. The stored plan is not touched until OK hands savePlan
    // the remaining cards; leaving without OK keeps it as it was.
    adsInv600B.removeLocal();
    wwDBGrid1UpdateFooter();
}

// Finds the control to show for a problem reported by savePlan.
QWidget *TInv600_02Form::controlOf(const Problem &problem)
{
    // The numbers are positions in controls below and must be kept in step with it: I600A_005
    // gives 3, which is edtFromDate. A field without an entry leads to the grid.
    static const QHash<QString, int> index{{"I600A_001", 0}, {"I600A_002", 1}, {"I600A_004", 2},
                                           {"I600A_005", 3}, {"I600A_006", 4}, {"I600A_014", 5}};
    QWidget *const controls[] = {edtCode, edtName, edtWhs, edtFromDate, edtToDate, memRemark};
    // A line is the index of a card in PlanInput. bbtnOkClick fills that list in row order, so the
    // index is also the grid row and can be made current directly.
    if (problem.line >= 0) {
        adsInv600B.setRow(problem.line);
        return wwDBGrid1;
    }
    const int i = index.value(problem.field, -1);
    return i < 0 ? static_cast<QWidget *>(wwDBGrid1) : controls[i];
}

// Collects the boxes and cards, has savePlan check and write them, and closes the form only on
// success. In view mode it does nothing.
bool TInv600_02Form::bbtnOkClick()
{
    if (FMode.isEmpty())
        return false;
    PlanInput in;
    // An empty key marks a new plan; for an update it names the plan to change.
    in.key = FMode == QLatin1String("UPD") ? m_key : QString();
    in.number = edtCode->text();
    in.name = edtName->text();
    in.warehouseCode = edtWhs->text();
    in.from = edtFromDate->date();
    in.to = edtToDate->date();
    in.remark = memRemark->toPlainText();
    // One card per row, in row order and without skipping any, because controlOf takes a problem's
    // line as a row index.
    for (int r = 0; r < adsInv600B.recordCount(); ++r) {
        PlanCard c;
        c.no = adsInv600B.value(r, QStringLiteral("FNo")).toInt();
        // The internal keys are saved, not the codes and names shown in the grid.
        c.item = adsInv600B.value(r, QStringLiteral("FItemNo")).toLongLong();
        c.location = adsInv600B.value(r, QStringLiteral("FLocNo")).toLongLong();
        c.quantity = ck::Money::fromValue(adsInv600B.value(r, QStringLiteral("FQty")));
        c.printed = adsInv600B.value(r, QStringLiteral("FIsPrint")).toBool();
        c.counted = adsInv600B.value(r, QStringLiteral("FIsFinish")).toBool();
        in.cards << c;
    }
    const SaveResult saved = savePlan(db(), in, worker());
    // A refusal is a single message about the whole save, while problems belong to fields or cards
    // and are shown at their controls. In both cases the form stays open with the input kept.
    if (!saved.refusal.isEmpty()) {
        Commfun::ShowMsg(saved.refusal, 0);
        return false;
    }
    if (!saved.problems.isEmpty()) {
        showProblems(saved.problems, [this](const Problem &p) { return controlOf(p); });
        return false;
    }
    // Set before closing, because runEntryDialog reads it after the dialog ends to decide whether
    // the list is queried again.
    setQueryAgain(true);
    accept();
    return true;
}

void TInv600_02Form::ActPrintExecute()
{
    // A plan being added has no key yet and cannot be printed.
    if (m_key.isEmpty())
        return;
    if (!hasRight(4))
        return;
    // The sheets are printed from the cards held in this form. No reload callback is passed, since
    // ADOQuery1 holds just this one plan.
    printCountSheets(this, ADOQuery1, adsInv600B, m_key,
                     [this](const QString &name, QVariant &value) { ReportGetValue(name, value); });
    // The printed flags and the state as they now are.
    const QString key = m_key;
    // Remembered because OpenData clears FMode.
    const QString mode = FMode;
    OpenData(key);
    setQueryAgain(true);
    // Editing resumes only if the rules still allow it. If the plan now counts as printed, the
    // refusal is shown and the form stays in the view mode that OpenData left.
    if (mode == QLatin1String("UPD"))
        ActUpdateExecute();
}
