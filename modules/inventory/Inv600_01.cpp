/*
 * Shows the stock-taking plans of a date range in a list and keeps the cards of the current plan
 * loaded beside it. Each change of the current row reloads those cards by plan number, and
 * printing reads both queries together. Insert, edit and view go through one modal editor, whose
 * result tells the list whether to query again. Edit and delete first ask the plan rules for a
 * refusal and stop there if one is given.
 */
#include "Inv600_01.h"

#include "Inv600_02.h"
#include "Inv600_03.h"
#include "InvCountSheets.h"
#include "InvStockTaking.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TInv600_01Form);

using namespace inv;

TInv600_01Form::TInv600_01Form(QWidget *parent) : InvDocumentList(QStringLiteral("INV600"), parent), qryInv600B(&db())
{
    ck::FieldDef state{QStringLiteral("FStateText"), ck::FieldType::String, 20};
    state.calculated = true;
    state.readOnly = true;
    ADOQuery1.declareField(state);
    // The stored state number is an index into m_stateTexts: 1 gives the second text. A null state
    // becomes -1 and, like a number past the end, leaves the column blank.
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &r) {
        const QVariant v = r.value(QStringLiteral("I600A_003"));
        const int s = v.isValid() ? v.toInt() : -1;
        r.setValue(QStringLiteral("FStateText"), s >= 0 && s < m_stateTexts.size() ? m_stateTexts.at(s) : QString());
    });
    const QString day = QStringLiteral("yyyy-MM-dd");
    const QString stamp = QStringLiteral("yyyy-MM-dd hh:mm");
    setListColumns({{"I600A_001", "INV60001002", 120},
                    {"I600A_002", "INV60001003", 150},
                    {"FStateText", "INV60001004", 70},
                    {"I100_002", "INV60002005", 80},
                    {"I100_003", "INV60002006", 120},
                    {"I600A_005", "INV60001006", 90, {}, day},
                    {"I600A_006", "INV60001007", 90, {}, day},
                    {"I600A_007", "INV60001008", 90, {}, day},
                    {"I600A_008", "INV60001009", 90, {}, day},
                    {"I600A_009", "INV60001010", 70, Qt::AlignRight, QStringLiteral("#,##0")},
                    {"I600A_010", "INV60001011", 130, {}, stamp},
                    {"I600A_011", "INV60001012", 80},
                    {"I600A_012", "INV60001013", 130, {}, stamp},
                    {"I600A_013", "INV60002015", 80}});
    Action1->setVisible(true);
    Action1->setIcon(ck::actionIcon(QStringLiteral("ActInv600")));
    Action1->setShortcut(QKeySequence(QStringLiteral("Alt+G")));
    connect(Action1, &QAction::triggered, this, [this] { runAction([this] { Action1Execute(); }); });
    connect(&ADOQuery1, &ck::DataSet::currentRowChanged, this, [this] { runAction([this] { ADOQuery1AfterScroll(); }); });
    SetInterface();
    applyRights();
    // Generating plans follows the right to insert, so this must come after applyRights has set
    // ActInsert.
    Action1->setEnabled(ActInsert->isEnabled());
    // The date boxes are filled before the first search, so that it runs on a set range.
    runAction([this] {
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
}

void TInv600_01Form::SetInterface()
{
    InvDocumentList::SetInterface();
    setWindowTitle(text("INV60001001"));
    setRangeTexts("INV60001015", "INV60001016");
    Action1->setText(text("INV60001014"));
    Action1->setToolTip(text("INV60001014"));
    // The position in this list is the state number stored in I600A_003, so the order must not
    // change.
    m_stateTexts = {text("INV60002017"), text("INV60002018"), text("INV60002019")};
}

// The two placeholders are the range bounds and are not filled here. The upper bound is exclusive.
// The inner join leaves out a plan whose warehouse row does not exist.
QString TInv600_01Form::searchSql(QVariantList &)
{
    return QStringLiteral("select A.*,W.I100_002,W.I100_003 from INV600A A join INV100 W on W.I100_001=A.I600A_004"
                          " where A.I600A_005>=? and A.I600A_005<? order by A.I600A_001");
}

QString TInv600_01Form::currentNumber() const
{
    return ADOQuery1.row() < 0 ? QString() : ADOQuery1.value(QStringLiteral("I600A_001")).toString();
}

// The statement is built before the open because planCardsSql also fills params. With no current
// row the number is empty.
void TInv600_01Form::ADOQuery1AfterScroll()
{
    QVariantList params;
    const QString sql = planCardsSql(currentNumber(), countSheetShowsBook(), params);
    qryInv600B.open(sql, params);
}

// OpenData leaves the editor in view mode, and only "ADD" or "UPD" switches it on afterwards; an
// empty mode therefore just shows the plan.
bool TInv600_01Form::runEntryDialog(const QString &number, const QString &mode)
{
    TInv600_02Form editor(this);
    editor.OpenData(number);
    if (mode == QLatin1String("ADD"))
        editor.ActInsertExecute();
    else if (mode == QLatin1String("UPD"))
        editor.ActUpdateExecute();
    ck::runModal(editor);
    return editor.queryAgain();
}

void TInv600_01Form::Action1Execute()
{
    TInv600_03Form generator(this);
    ck::runModal(generator);
    // The list is searched again however the generator was closed.
    sbSearchClick();
}

void TInv600_01Form::InsertEvent()
{
    if (runEntryDialog(QString(), QStringLiteral("ADD")))
        setQueryAgain(true);
}

void TInv600_01Form::UpdateEvent()
{
    const QString number = currentNumber();
    // Asked before the editor opens; ActUpdateExecute asks again when it switches to editing.
    if (!showResult({planEditRefusal(db(), number), {}}))
        ck::abortAction();
    if (runEntryDialog(number, QStringLiteral("UPD")))
        setQueryAgain(true);
}

void TInv600_01Form::BrowseEvent()
{
    runEntryDialog(currentNumber(), QString());
}

void TInv600_01Form::DeleteEvent()
{
    const QString number = currentNumber();
    if (!showResult({planDeleteRefusal(db(), number), {}}))
        ck::abortAction();
    if (Commfun::ShowDialog(QString::fromLatin1(texts::kCardDeleteAsk), 0, ck::kDefaultNo) != ck::kAnswerYes)
        ck::abortAction();
    // The rules can still refuse after the question has been answered with yes.
    if (!showResult(deletePlan(db(), number)))
        ck::abortAction();
}

void TInv600_01Form::PrintEvent()
{
    if (!checkCurrentRecord())
        return;
    // Taken before the report starts, because the report moves the current row of ADOQuery1.
    const QString plan = currentNumber();
    runAction([&] {
        // The report walks the plans; the cards stay those of the printed plan.
        const QSignalBlocker still(&ADOQuery1);
        // With the signals blocked, moving through the plans does not reload the cards; the last
        // callback lets the report do so itself.
        printCountSheets(
            this, ADOQuery1, qryInv600B, plan,
            [this](const QString &name, QVariant &value) { ReportGetValue(name, value); },
            [this] { ADOQuery1AfterScroll(); });
    });
    // Runs after the blocker has gone out of scope, so row changes during the refresh load the
    // cards again.
    runAction([this] { RefreshEvent(); });
}

void TInv600_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    InvDocumentList::ReportGetValue(name, value);
    // Turns a field name into its caption id, which is one higher than the field number: I600A_001
    // has "01" after position 7, giving 1, then 2, padded to INV60001002. Only 01 to 11 are
    // mapped; other names keep what the base class supplied.
    if (name.startsWith(QLatin1String("I600A_0")) && name.size() == 9 && name.mid(7).toInt() >= 1
             && name.mid(7).toInt() <= 11)
        value = Commfun::GetDBString(QStringLiteral("INV600010%1").arg(name.mid(7).toInt() + 1, 2, 10, QLatin1Char('0')),
                                     1);
}
