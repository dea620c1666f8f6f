/*
 * Edits one count report: a header with plan, dates and counters, and a grid of plan lines with
 * book quantity, count and difference. OpenData loads a report for viewing; ActInsertExecute or
 * ActUpdateExecute then sets FMode and unlocks the controls through setEditable. What the user
 * types in the plan and counter boxes counts only once edtCountExit or edtPersonExit has accepted
 * it into m_plan, m_empNumbers and m_empNames. Both loading and picking fill the grid through
 * addPickedCards. bbtnOkClick settles pending input, saves through saveReport and closes the
 * dialog only on success.
 */
#include "Inv610_02.h"

#include "Inv610_03.h"
#include "InvCountSheets.h"
#include "InvForms.h"
#include "InvStockTaking.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/base/Money.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeSelData.h"

#include <QtCore/QEvent>
#include <QtCore/QSet>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TInv610_02Form);

using namespace inv;

namespace {

// No value gives empty text instead of zero, so a line not yet counted looks different from one
// counted as 0.
QString reportQtyText(const QVariant &v)
{
    return v.isValid() ? ck::Money::fromValue(v).toString() : QString();
}

} // namespace

TInv610_02Form::TInv610_02Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("INV610"), parent), qryInv600(&db()), qryHrm150(&db())
{
    setObjectName(QStringLiteral("Inv610_02Form"));
    setEnterMovesFocus(true);
    edtCode = stockTakingBox(this, "edtCode", 30, true);
    edtCount = stockTakingBox(this, "edtCount", 30, false);
    sbCount = new QToolButton(this);
    sbCount->setObjectName(QStringLiteral("sbCount"));
    edtCountName = stockTakingBox(this, "edtCountName", 0, true);
    edtFromDate = new ck::DateEdit(this);
    edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
    edtToDate = new ck::DateEdit(this);
    edtToDate->setObjectName(QStringLiteral("edtToDate"));
    edtPerson = stockTakingBox(this, "edtPerson", 0, false);
    // The filter lets eventFilter swap the counters' names for their numbers when the box gains
    // the focus, and back when it loses it.
    edtPerson->installEventFilter(this);
    sbPerson = new QToolButton(this);
    sbPerson->setObjectName(QStringLiteral("sbPerson"));
    for (QToolButton *b : {sbCount, sbPerson})
        b->setText(QStringLiteral("..."));
    edtCheckDate = stockTakingBox(this, "edtCheckDate", 0, true);
    edtChecker = stockTakingBox(this, "edtChecker", 0, true);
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
    auto *planRow = new QHBoxLayout;
    planRow->addWidget(edtCount, 3);
    planRow->addWidget(sbCount);
    planRow->addWidget(edtCountName, 2);
    auto *personRow = new QHBoxLayout;
    personRow->addWidget(edtPerson, 1);
    personRow->addWidget(sbPerson);
    // One table places all header fields. Where row is set, that layout with its edit and button
    // goes beside the label, while buddy still names the edit that the label's shortcut should
    // reach.
    const struct
    {
        const char *name, *textId;
        QWidget *buddy;
        int column;
        QLayout *row;
    } labels[] = {{"lblCode", "INV61002030", edtCode, 0, nullptr},
                  {"lblCount", "INV61002031", edtCount, 0, planRow},
                  {"lblPerson", "INV61002034", edtPerson, 0, personRow},
                  {"lblFromDate", "INV61002032", edtFromDate, 1, nullptr},
                  {"lblToDate", "INV61002033", edtToDate, 1, nullptr},
                  {"lblRemark", "INV61002014", memRemark, 1, nullptr},
                  {"lblCheckDate", "INV61002035", edtCheckDate, 2, nullptr},
                  {"lblChecker", "INV61002036", edtChecker, 2, nullptr},
                  {"lblCreateDate", "INV61002010", edtCreateDate, 2, nullptr},
                  {"lblCreateUser", "INV61002011", edtCreateUser, 2, nullptr},
                  {"lblModifyDate", "INV61002012", edtModifyDate, 2, nullptr},
                  {"lblModifyUser", "INV61002013", edtModifyUser, 2, nullptr}};
    for (const auto &l : labels) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(l.name));
        // The text id is kept on the label, so SetInterface can set the captions again without
        // knowing the labels one by one.
        label->setProperty("textId", QString::fromLatin1(l.textId));
        label->setBuddy(l.buddy);
        if (l.row)
            forms[l.column]->addRow(label, l.row);
        else
            forms[l.column]->addRow(label, l.buddy);
    }

    wwDBGrid1 = new QTableWidget(0, LineColumns, this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->verticalHeader()->setDefaultSectionSize(24);
    const int widths[] = {100, 150, 100, 60, 80, 100, 80, 80, 80, 160};
    for (int c = 0; c < LineColumns; ++c)
        wwDBGrid1->setColumnWidth(c, widths[c]);
    connect(wwDBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) { lineChanged(row, column); });
    outer->addWidget(wwDBGrid1, 1);

    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnAdd = new QPushButton(this);
    bbtnAdd->setObjectName(QStringLiteral("bbtnAdd"));
    bbtnDel = new QPushButton(this);
    bbtnDel->setObjectName(QStringLiteral("bbtnDel"));
    bbtnCheck = new QPushButton(this);
    bbtnCheck->setObjectName(QStringLiteral("bbtnCheck"));
    bbtnCheck->setShortcut(QKeySequence(QStringLiteral("Alt+K")));
    buttons.row->insertWidget(0, bbtnAdd);
    buttons.row->insertWidget(1, bbtnDel);
    buttons.row->insertWidget(2, bbtnCheck);
    connect(bbtnAdd, &QPushButton::clicked, this, [this] { runAction([this] { edtItemIDCustomDlg(); }); });
    connect(bbtnDel, &QPushButton::clicked, this, [this] { runAction([this] { mmiDelClick(); }); });
    connect(bbtnCheck, &QPushButton::clicked, this, [this] { runAction([this] { Action1Execute(); }); });
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    connect(sbCount, &QToolButton::clicked, this, [this] { runAction([this] { sbCountClick(); }); });
    connect(sbPerson, &QToolButton::clicked, this, [this] { runAction([this] { sbPersonClick(); }); });
    connect(edtCount, &QLineEdit::editingFinished, this, [this] { runAction([this] { edtCountExit(); }); });
    // Unchanged text needs no check: it holds numbers that were accepted before, and eventFilter
    // puts the names back.
    connect(edtPerson, &QLineEdit::editingFinished, this, [this] {
        if (edtPerson->isModified())
            runAction([this] { edtPersonExit(); });
    });
    SetInterface();
    runAction([this] {
        // Only plans with I600A_003=1 are in this lookup, so edtCountExit and edtItemIDCustomDlg
        // refuse every other plan.
        qryInv600.open(QStringLiteral("select I600A_001,I600A_002 from INV600A where I600A_003=1 order by I600A_001"));
        qryHrm150.open(QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 order by H150_002"));
    });
    setEditable(false);
    resize(1000, 620);
}

void TInv610_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(text("INV61002001"));
    // Labels without a text id are passed over and keep their text.
    for (QLabel *label : findChildren<QLabel *>())
        if (const QString id = label->property("textId").toString(); !id.isEmpty())
            label->setText(Commfun::GetDBString(id, 1));
    static const char *const headers[] = {"INV61002015", "INV61002016", "INV61002017", "INV61002019", "INV61002020",
                                          "INV61002021", "INV61002022", "INV61002023", "INV61002024", "INV61002014"};
    QStringList h;
    for (const char *id : headers)
        h << text(id);
    wwDBGrid1->setHorizontalHeaderLabels(h);
    bbtnAdd->setText(text("INV61002040"));
    bbtnDel->setText(text("INV61002041"));
    bbtnCheck->setText(text("INV61001017"));
    bbtnOk->setText(text("INV60003011"));
    bbtnExit->setText(text("INV60003012"));
}

// Sets the state of all controls from editable, FMode and m_key, so callers must set those two
// members first. The code box opens only for a new report while automatic numbering is off.
// Approval works the other way round: it needs a saved report in view mode and right 6, so it
// cannot run over unsaved changes.
void TInv610_02Form::setEditable(bool editable)
{
    for (QWidget *w : std::initializer_list<QWidget *>{edtCount, sbCount, edtFromDate, edtToDate, edtPerson, sbPerson,
                                                       bbtnAdd, bbtnDel, bbtnOk})
        w->setEnabled(editable);
    memRemark->setReadOnly(!editable);
    edtCode->setReadOnly(!(editable && FMode == QLatin1String("ADD")
                           && !Commfun::GetAutoCoding(db(), QStringLiteral("INV610"))));
    wwDBGrid1->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    bbtnCheck->setEnabled(!editable && !m_key.isEmpty() && hasRight(6));
}

// The plan line number is carried in the user data of the row's item cell, where addPickedCards
// puts it. A row without that cell gives 0.
int TInv610_02Form::lineCard(int row) const
{
    const QTableWidgetItem *i = wwDBGrid1->item(row, ColItemID);
    return i ? i->data(Qt::UserRole).toInt() : 0;
}

// Loads a report and leaves the form in view mode. The grid is emptied first, because
// addPickedCards appends and skips lines already present. With an empty or unknown number the key
// is cleared and the controls are locked, which also disables approval; the header boxes are not
// touched in that case.
void TInv610_02Form::OpenData(const QString &number)
{
    m_key = number;
    FMode.clear();
    wwDBGrid1->setRowCount(0);
    // The left join lets a report open even if its plan row is not found; the plan name is then
    // empty.
    const QVariantList h =
        number.isEmpty()
            ? QVariantList()
            : db().row(QStringLiteral("select A.I610A_001,A.I610A_002,P.I600A_002,A.I610A_003,A.I610A_004,A.I610A_005,"
                                      "A.I610A_007,A.I610A_008,A.I610A_009,A.I610A_010,A.I610A_011,A.I610A_012,"
                                      "A.I610A_013,A.I610A_014 from INV610A A"
                                      " left join INV600A P on P.I600A_001=A.I610A_002 where A.I610A_001=?"),
                       {number});
    if (h.isEmpty()) {
        m_key.clear();
        setEditable(false);
        return;
    }
    edtCode->setText(h.at(0).toString());
    setPlan(h.at(1).toString(), h.at(2).toString());
    edtFromDate->setDate(h.at(3).toDateTime().date());
    edtToDate->setDate(h.at(4).toDateTime().date());
    // The counters as they are now: numbers and names through their ids.
    m_empNumbers.clear();
    m_empNames.clear();
    // The ids are separated by commas and may stand in brackets: "[3],[8]" gives 3 and 8. An id
    // without an employee adds an empty string to both lists, so a number and its name keep the
    // same position.
    for (QString id : h.at(5).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        id = id.trimmed().remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        const QVariantList e =
            db().row(QStringLiteral("select H150_002,H150_003 from HRM150 where H150_001=?"), {id.toLongLong()});
        m_empNumbers << (e.isEmpty() ? QString() : e.at(0).toString());
        m_empNames << (e.isEmpty() ? QString() : e.at(1).toString());
    }
    // Until the box is entered it shows the names stored with the report. After that, eventFilter
    // and edtPersonExit show m_empNames, which can differ if an employee has been renamed.
    edtPerson->setText(h.at(6).toString());
    edtCheckDate->setText(h.at(7).isValid() ? h.at(7).toDateTime().toString(QStringLiteral("yyyy-MM-dd")) : QString());
    edtChecker->setText(h.at(8).toString());
    edtCreateDate->setText(stampText(h.at(9)));
    edtCreateUser->setText(h.at(10).toString());
    edtModifyDate->setText(stampText(h.at(11)));
    edtModifyUser->setText(h.at(12).toString());
    memRemark->setPlainText(h.at(13).toString());
    // A report line stores only the number of its plan line; item and location come from the plan
    // through INV600B. Unit and location are left joins, so a line without them is still listed,
    // with those cells empty.
    auto c = db().select(QStringLiteral("select B.I610B_002,I.I150_002,I.I150_003,I.I150_004,U.I140_003,L.I110_003,"
                                        "L.I110_004,B.I610B_003,B.I610B_004,B.I610B_005,B.I610B_006 from INV610B B"
                                        " join INV610A A on A.I610A_001=B.I610B_001"
                                        " join INV600B C on C.I600B_001=A.I610A_002 and C.I600B_002=B.I610B_002"
                                        " join INV150 I on I.I150_001=C.I600B_003"
                                        " left join INV140 U on U.I140_001=I.I150_011"
                                        " left join INV110 L on L.I110_001=C.I600B_004"
                                        " where B.I610B_001=? order by B.I610B_002"),
                         {number});
    QList<QVariantMap> lines;
    while (c->next()) {
        // The keys are the ones addPickedCards reads. Result column 9 is not taken over: the
        // difference shown is computed by lineChanged from book quantity and count.
        QVariantMap m{{QStringLiteral("FNo"), c->value(0)},       {QStringLiteral("FItemID"), c->value(1)},
                      {QStringLiteral("FItemName"), c->value(2)}, {QStringLiteral("FItemSpec"), c->value(3)},
                      {QStringLiteral("FUnitName"), c->value(4)}, {QStringLiteral("FLocID"), c->value(5)},
                      {QStringLiteral("FLocName"), c->value(6)},  {QStringLiteral("FQty"), c->value(7)},
                      {QStringLiteral("FCount"), c->value(8)},    {QStringLiteral("FRemark"), c->value(10)}};
        lines << m;
    }
    c.reset();
    addPickedCards(lines);
    setEditable(false);
}

// m_plan is the last accepted plan, while the text of edtCount may run ahead of it as the user
// types. Setting both here brings them level again.
void TInv610_02Form::setPlan(const QString &number, const QString &name)
{
    m_plan = number;
    edtCount->setText(number);
    edtCount->setModified(false);
    edtCountName->setText(name);
}

// Starts an empty report dated today by the server's clock. With automatic numbering the code box
// stays locked and shows a hint, and the focus goes to the plan; otherwise it goes to the code.
// Key and mode are set before setEditable, which reads them.
void TInv610_02Form::ActInsertExecute()
{
    m_key.clear();
    FMode = QStringLiteral("ADD");
    const bool automatic = Commfun::GetAutoCoding(db(), QStringLiteral("INV610"));
    edtCode->clear();
    edtCode->setPlaceholderText(automatic ? text("INV60002043") : QString());
    setPlan(QString(), QString());
    const QDate today = Commfun::GetServerDate(db()).date();
    edtFromDate->setDate(today);
    edtToDate->setDate(today);
    m_empNumbers.clear();
    m_empNames.clear();
    for (QLineEdit *e : {edtPerson, edtCheckDate, edtChecker, edtCreateDate, edtCreateUser, edtModifyDate, edtModifyUser})
        e->clear();
    memRemark->clear();
    wwDBGrid1->setRowCount(0);
    setEditable(true);
    (automatic ? edtCount : edtCode)->setFocus();
}

// Works on the report OpenData loaded. If it is approved, the mode stays empty and the form
// remains a view.
void TInv610_02Form::ActUpdateExecute()
{
    if (reportApproved(db(), m_key)) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kReportEditApproved), 0);
        return;
    }
    FMode = QStringLiteral("UPD");
    setEditable(true);
    edtCount->setFocus();
}

void TInv610_02Form::sbCountClick()
{
    edtCount->setFocus();
    qryInv600.open();
    TVeSelDataForm picker(this);
    picker.OpenSelData(&qryInv600, nullptr,
                       {{QStringLiteral("I600A_001"), QStringLiteral("INV61002037"), 120},
                        {QStringLiteral("I600A_002"), QStringLiteral("INV61002038"), 200}});
    if (ck::runModal(picker) != QDialog::Accepted || qryInv600.isEmpty())
        return;
    edtCount->setText(qryInv600.value(QStringLiteral("I600A_001")).toString());
    // Setting the text from code does not fire editingFinished, so the check is called here and a
    // picked plan follows the same path as a typed one.
    edtCountExit();
}

// Accepts or rejects the text of the plan box. If the plan is P1 with three lines and P2 is typed,
// P2 must be in the lookup and the user must agree to lose the lines; otherwise the box goes back
// to P1 and the result is false. With no lines in the grid, P2 is taken without a question, and an
// empty box just clears the plan.
bool TInv610_02Form::edtCountExit()
{
    const QString number = edtCount->text().trimmed();
    // Same plan after trimming: the text is written back so that stray spaces go, and the lines
    // stay.
    if (number == m_plan) {
        edtCount->setText(m_plan);
        return true;
    }
    if (number.isEmpty() && wwDBGrid1->rowCount() == 0) {
        setPlan(QString(), QString());
        return true;
    }
    if (!number.isEmpty() && !qryInv600.locate(QStringLiteral("I600A_001"), number)) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kReportPlanNotOpen), 0);
        setPlan(m_plan, edtCountName->text());
        edtCount->setFocus();
        return false;
    }
    // The lines are cards of the old plan; they cannot stay.
    if (wwDBGrid1->rowCount() > 0
        && Commfun::ShowDialog(QString::fromLatin1(texts::kReportLinesDropped), 0, ck::kDefaultNo) != ck::kAnswerYes) {
        setPlan(m_plan, edtCountName->text());
        return false;
    }
    wwDBGrid1->setRowCount(0);
    // The name comes from the row that locate moved to above, so the lookup must not be moved in
    // between.
    setPlan(number, number.isEmpty() ? QString() : qryInv600.value(QStringLiteral("I600A_002")).toString());
    return true;
}

// Shows the numbers for editing, as edtPersonExit looks employees up by number. The modified flag
// is cleared so that entering and leaving the box without typing triggers no check.
void TInv610_02Form::edtPersonEnter()
{
    if (edtPerson->isReadOnly() || !edtPerson->isEnabled())
        return;
    edtPerson->setText(m_empNumbers.join(QLatin1Char(',')));
    edtPerson->setModified(false);
}

// Accepts the typed numbers all together or not at all: they are collected in local lists, and the
// members change only once every entry has been found. A blank entry is refused like an unknown
// one, so "E1,,E2" fails at the second place, while an entirely empty box means no counters.
bool TInv610_02Form::edtPersonExit()
{
    const QString typed = edtPerson->text().trimmed();
    QStringList numbers, names;
    if (!typed.isEmpty()) {
        for (const QString &raw : typed.split(QLatin1Char(','))) {
            const QString n = raw.trimmed();
            const QVariant name =
                n.isEmpty() ? QVariant() : db().value(QStringLiteral("select H150_003 from HRM150 where H150_002=?"), {n});
            if (!name.isValid()) {
                Commfun::ShowMsg(QString::fromLatin1(texts::kReportCounterUnknown), 0);
                edtPerson->setFocus();
                return false;
            }
            numbers << n;
            names << name.toString();
        }
    }
    m_empNumbers = numbers;
    m_empNames = names;
    edtPerson->setModified(false);
    // If Enter was pressed and the cursor is still in the box, the numbers stay so that typing can
    // go on; the names appear once the focus has gone.
    if (!edtPerson->hasFocus())
        edtPerson->setText(m_empNames.join(QLatin1Char(',')));
    return true;
}

// Modified text is left alone on focus loss, because the editingFinished handler still has to read
// the numbers from it. The event is passed on in either case, so the box handles its focus as
// usual.
bool TInv610_02Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtPerson && event->type() == QEvent::FocusIn)
        edtPersonEnter();
    else if (watched == edtPerson && event->type() == QEvent::FocusOut && !edtPerson->isModified())
        edtPerson->setText(m_empNames.join(QLatin1Char(',')));
    return TBas100_01Form::eventFilter(watched, event);
}

void TInv610_02Form::sbPersonClick()
{
    edtPerson->setFocus();
    qryHrm150.open();
    TVeSelDataForm picker(this);
    picker.OpenSelData(&qryHrm150, nullptr,
                       {{QStringLiteral("H150_002"), QStringLiteral("INV61002042"), 100},
                        {QStringLiteral("H150_003"), QStringLiteral("INV61002043"), 160}});
    if (ck::runModal(picker) != QDialog::Accepted || qryHrm150.isEmpty())
        return;
    const QString number = qryHrm150.value(QStringLiteral("H150_002")).toString();
    const QString typed = edtPerson->text().trimmed();
    // A picked number is added to those in the box: "E1" and a picked E2 give "E1,E2". An empty
    // box takes the number alone, as a leading comma would count as a blank entry and be refused.
    edtPerson->setText(typed.isEmpty() ? number : typed + QLatin1Char(',') + number);
    // setText clears the modified flag. It is set again so that, if the check below refuses the
    // text, bbtnOkClick still knows it is unchecked.
    edtPerson->setModified(true);
    edtPersonExit();
}

void TInv610_02Form::edtItemIDCustomDlg()
{
    const QString plan = edtCount->text().trimmed();
    // The text must equal the accepted plan, not just be filled in; lines picked for a plan still
    // being typed would not belong to m_plan.
    if (plan.isEmpty() || plan != m_plan || !qryInv600.locate(QStringLiteral("I600A_001"), plan)) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kReportPickNoPlan), 0);
        edtCount->setFocus();
        ck::abortAction();
    }
    addPickedCards(pickStockRows(this, QStringLiteral("INV600"), 0, plan));
}

// Appends lines to the grid, both when a report is loaded and when stock rows are picked. Each
// plan line may appear once: with 3 and 5 listed, the cards 5, 6 and 6 add only 6. The repeats are
// skipped and reported by a single message after the loop, not one for each card.
void TInv610_02Form::addPickedCards(const QList<QVariantMap> &cards)
{
    QSet<int> listed;
    for (int r = 0; r < wwDBGrid1->rowCount(); ++r)
        listed.insert(lineCard(r));
    bool twice = false;
    // Each setItem fires cellChanged. While m_filling is set, lineChanged ignores it, so it does
    // not work on a half-built row.
    m_filling = true;
    for (const QVariantMap &card : cards) {
        const int no = card.value(QStringLiteral("FNo")).toInt();
        if (listed.contains(no)) {
            twice = true;
            continue;
        }
        listed.insert(no);
        const int row = wwDBGrid1->rowCount();
        wwDBGrid1->insertRow(row);
        static const char *const fields[] = {"FItemID", "FItemName", "FItemSpec", "FUnitName", "FLocID", "FLocName"};
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(card.value(QString::fromLatin1(fields[c])).toString());
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            wwDBGrid1->setItem(row, c, item);
        }
        wwDBGrid1->item(row, ColItemID)->setData(Qt::UserRole, no);
        const QVariant book = card.value(QStringLiteral("FQty"));
        auto *qty = new QTableWidgetItem(reportQtyText(book));
        // The book quantity is kept as the original value next to its text, so lineChanged
        // calculates with it without parsing the formatted text.
        qty->setData(Qt::UserRole, book);
        qty->setFlags(qty->flags() & ~Qt::ItemIsEditable);
        qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        wwDBGrid1->setItem(row, ColQty, qty);
        // A card without FCount gets an empty count cell for the user to fill; this column and the
        // remark are the ones left editable.
        auto *count = new QTableWidgetItem(reportQtyText(card.value(QStringLiteral("FCount"))));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        wwDBGrid1->setItem(row, ColCount, count);
        auto *difference = new QTableWidgetItem;
        difference->setFlags(difference->flags() & ~Qt::ItemIsEditable);
        difference->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        wwDBGrid1->setItem(row, ColBanlance, difference);
        wwDBGrid1->setItem(row, ColRemark, new QTableWidgetItem(card.value(QStringLiteral("FRemark")).toString()));
        // The row is complete now, so the guard is lifted for one call that fills in the
        // difference, then set again for the next card.
        m_filling = false;
        lineChanged(row, ColCount);
        m_filling = true;
    }
    m_filling = false;
    if (twice)
        Commfun::ShowMsg(QString::fromLatin1(texts::kCardTwice), 0);
}

// Recalculates the difference as count minus book quantity whenever the count changes: book 10 and
// count 8 give -2, count 12 gives 2. Text that is not a number leaves the difference empty.
void TInv610_02Form::lineChanged(int row, int column)
{
    if (m_filling || column != ColCount)
        return;
    QTableWidgetItem *count = wwDBGrid1->item(row, ColCount);
    QTableWidgetItem *difference = wwDBGrid1->item(row, ColBanlance);
    if (!count || !difference)
        return;
    const std::optional<ck::Money> counted = ck::Money::parse(count->text().trimmed());
    const ck::Money book = ck::Money::fromValue(wwDBGrid1->item(row, ColQty)->data(Qt::UserRole));
    m_filling = true;
    // An empty count is tested apart from the parse. If it were taken as zero, an uncounted line
    // with a book quantity of 10 would show -10.
    difference->setText(counted && !count->text().trimmed().isEmpty() ? (*counted - book).toString() : QString());
    m_filling = false;
}

// Takes the line out of the grid only; the stored report changes when bbtnOkClick saves. The
// current row is -1 when no cell has been selected.
void TInv610_02Form::mmiDelClick()
{
    const int row = wwDBGrid1->currentRow();
    if (wwDBGrid1->rowCount() == 0 || row < 0) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kEmptyList), 0);
        return;
    }
    if (Commfun::ShowDialog(QString::fromLatin1(texts::kCardDeleteAsk), 0, ck::kDefaultNo) != ck::kAnswerYes)
        return;
    wwDBGrid1->removeRow(row);
}

// Finds the control to show for a problem from saveReport. A line number of 0 or more is used as
// the grid row, which fits because bbtnOkClick sends the lines in row order; the cell is made
// current as well. Header fields map to their box, and an unknown field falls back to the grid.
QWidget *TInv610_02Form::controlOf(const Problem &problem)
{
    if (problem.line >= 0) {
        const int column = problem.field == QLatin1String("I610B_004")   ? ColCount
                         : problem.field == QLatin1String("I610B_006") ? ColRemark
                                                                       : ColItemID;
        wwDBGrid1->setCurrentCell(problem.line, column);
        return wwDBGrid1;
    }
    // The numbers are positions in controls below, so both must be changed together.
    static const QHash<QString, int> index{{"I610A_001", 0}, {"I610A_002", 1}, {"I610A_003", 2},
                                           {"I610A_004", 3}, {"I610A_006", 4}, {"I610A_014", 5}};
    QWidget *const controls[] = {edtCode, edtCount, edtFromDate, edtToDate, edtPerson, memRemark};
    const int i = index.value(problem.field, -1);
    return i < 0 ? static_cast<QWidget *>(wwDBGrid1) : controls[i];
}

// Saves and closes the form, and returns false while anything stands in the way: view mode, an
// entry not accepted, a refusal or a list of problems. In those cases the dialog stays open with
// the input as it is.
bool TInv610_02Form::bbtnOkClick()
{
    if (FMode.isEmpty())
        return false;
    // Input may still be pending here, for example after an earlier check refused it. The counters
    // and the plan are settled before the report is built, because it takes m_empNumbers and
    // m_plan, not the text of the boxes.
    if (edtPerson->isModified() && !edtPersonExit())
        return false;
    if (edtCount->text().trimmed() != m_plan && !edtCountExit())
        return false;
    CountReport in;
    // An empty key stands for a new report; an update passes the key of the report that was
    // loaded, apart from the number in the code box.
    in.key = FMode == QLatin1String("UPD") ? m_key : QString();
    in.number = edtCode->text();
    in.plan = m_plan;
    in.from = edtFromDate->date();
    in.to = edtToDate->date();
    in.counters = m_empNumbers;
    in.remark = memRemark->toPlainText();
    // Counts are passed on as typed, so an empty or unreadable one reaches saveReport and can come
    // back as a problem for that line.
    for (int r = 0; r < wwDBGrid1->rowCount(); ++r)
        in.lines << CountLine{lineCard(r), wwDBGrid1->item(r, ColCount)->text(), wwDBGrid1->item(r, ColRemark)->text()};
    const ReportSave saved = saveReport(db(), in, worker());
    if (!saved.refusal.isEmpty()) {
        Commfun::ShowMsg(saved.refusal, 0);
        return false;
    }
    if (!saved.problems.isEmpty()) {
        showProblems(saved.problems, [this](const Problem &p) { return controlOf(p); });
        return false;
    }
    setQueryAgain(true);
    accept();
    return true;
}

// Opens the approval dialog for the saved report; without a key there is nothing to approve. If
// the dialog was accepted or changed data, the report is loaded again to show the new check date
// and checker, and queryAgain is set so that the list behind is refreshed even if this form is
// then just closed.
void TInv610_02Form::Action1Execute()
{
    if (m_key.isEmpty())
        return;
    TInv610_03Form dialog(this);
    dialog.OpenData(m_key);
    if (ck::runModal(dialog) == QDialog::Accepted || dialog.queryAgain()) {
        setQueryAgain(true);
        OpenData(m_key);
    }
}
