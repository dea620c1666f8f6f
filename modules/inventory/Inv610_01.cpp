/*
 * Lists the count reports together with the name of their plan and opens the dialogs that create,
 * change, view, delete and approve them. The base list runs the search and calls the events; this
 * class supplies the SQL, the current report number and the editor. Edit and delete first ask
 * reportApproved and stop on an approved report. The editor and the approval dialog tell through
 * queryAgain whether they changed anything, and that decides whether the list is read again.
 */
#include "Inv610_01.h"

#include "Inv610_02.h"
#include "Inv610_03.h"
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

VE_REGISTER_FORM(TInv610_01Form);

using namespace inv;

namespace {
// The list's columns, their captions "INV61001002" on in this order.
const char *const kReportListFields[] = {"I610A_001", "I610A_002", "I600A_002", "I610A_003", "I610A_004",
                                         "I610A_007", "I610A_008", "I610A_009", "I610A_010", "I610A_011",
                                         "I610A_012", "I610A_013", "I610A_014"};
} // namespace

TInv610_01Form::TInv610_01Form(QWidget *parent) : InvDocumentList(QStringLiteral("INV610"), parent)
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    const QString stamp = QStringLiteral("yyyy-MM-dd hh:mm");
    QList<ck::GridColumn> columns;
    const int widths[] = {120, 120, 150, 90, 90, 160, 90, 80, 130, 80, 130, 80, 160};
    // The column index drives caption, width and format together, so kReportListFields, widths and
    // the index tests must change as one. The caption number is i + 2 padded to two digits: i = 0
    // gives INV61001002 and i = 12 gives INV61001014. Columns 3, 4 and 6 show a day, 8 and 10 a
    // day with the time.
    for (int i = 0; i < 13; ++i) {
        const QString field = QString::fromLatin1(kReportListFields[i]);
        const bool date = i == 3 || i == 4 || i == 6;
        const bool when = i == 8 || i == 10;
        columns << ck::GridColumn{field, QStringLiteral("INV610010%1").arg(i + 2, 2, 10, QLatin1Char('0')), widths[i],
                                  {}, date ? day : (when ? stamp : QString())};
    }
    setListColumns(columns);
    Action1->setVisible(true);
    Action1->setIcon(ck::actionIcon(QStringLiteral("ActInv610")));
    Action1->setShortcut(QKeySequence(QStringLiteral("Alt+K")));
    connect(Action1, &QAction::triggered, this, [this] { runAction([this] { Action1Execute(); }); });
    SetInterface();
    applyRights();
    // Set after applyRights, so that right 6 has the last word on the approval action.
    Action1->setEnabled(hasRight(6));
    // The date boxes must be filled before the search, which works on their range.
    runAction([this] {
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
}

void TInv610_01Form::SetInterface()
{
    InvDocumentList::SetInterface();
    setWindowTitle(text("INV61001001"));
    setRangeTexts("INV61001015", "INV61001016");
    Action1->setText(text("INV61001017"));
    Action1->setToolTip(text("INV61001017"));
}

// The two placeholders are left for the caller to bind, as the parameter list is not touched here.
// The upper bound is exclusive: to include reports of the 31st, the value bound must be the start
// of the following day. The inner join lists only reports whose plan exists.
QString TInv610_01Form::searchSql(QVariantList &)
{
    return QStringLiteral("select A.*,P.I600A_002 from INV610A A join INV600A P on P.I600A_001=A.I610A_002"
                          " where A.I610A_003>=? and A.I610A_003<? order by A.I610A_001");
}

QString TInv610_01Form::currentNumber() const
{
    return ADOQuery1.row() < 0 ? QString() : ADOQuery1.value(QStringLiteral("I610A_001")).toString();
}

// OpenData has to come first: it sets the key that ActUpdateExecute checks and resets the mode
// that both Act methods then set. Any mode other than ADD or UPD leaves the editor in view. The
// result is queryAgain, not the dialog's own result, because an approval run from the editor
// changes the report even if the editor is then left by the exit button.
bool TInv610_01Form::runEntryDialog(const QString &number, const QString &mode)
{
    TInv610_02Form editor(this);
    editor.OpenData(number);
    if (mode == QLatin1String("ADD"))
        editor.ActInsertExecute();
    else if (mode == QLatin1String("UPD"))
        editor.ActUpdateExecute();
    ck::runModal(editor);
    return editor.queryAgain();
}

void TInv610_01Form::InsertEvent()
{
    if (runEntryDialog(QString(), QStringLiteral("ADD")))
        setQueryAgain(true);
}

void TInv610_01Form::UpdateEvent()
{
    const QString number = currentNumber();
    // The steps below count on abortAction leaving the method; otherwise an approved report would
    // still open for editing.
    if (reportApproved(db(), number)) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kReportEditApproved), 0);
        ck::abortAction();
    }
    if (runEntryDialog(number, QStringLiteral("UPD")))
        setQueryAgain(true);
}

void TInv610_01Form::BrowseEvent()
{
    // Viewing can change the row too, since the editor offers the approval dialog.
    if (runEntryDialog(currentNumber(), QString()))
        runAction([this] { RefreshEvent(); });
}

// An approved report is refused before the user is asked. The question defaults to No, and both a
// No and a failed delete abort the event, so the caller does not carry on as after a deletion.
void TInv610_01Form::DeleteEvent()
{
    const QString number = currentNumber();
    if (reportApproved(db(), number)) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kReportDeleteApproved), 0);
        ck::abortAction();
    }
    if (Commfun::ShowDialog(QString::fromLatin1(texts::kCardDeleteAsk), 0, ck::kDefaultNo) != ck::kAnswerYes)
        ck::abortAction();
    if (!showResult(deleteReport(db(), number)))
        ck::abortAction();
}

void TInv610_01Form::Action1Execute()
{
    // Without a current record there is no number to open the dialog with.
    if (!checkCurrentRecord())
        return;
    TInv610_03Form dialog(this);
    dialog.OpenData(currentNumber());
    ck::runModal(dialog);
    // The approval columns as the run left them.
    if (dialog.queryAgain())
        RefreshEvent();
}

// The base answers first; a name that matches a list field, in upper or lower case, then gets that
// column's caption as its value, not the data of a row.
void TInv610_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    InvDocumentList::ReportGetValue(name, value);
    for (int i = 0; i < 13; ++i)
        if (name.compare(QLatin1String(kReportListFields[i]), Qt::CaseInsensitive) == 0)
            value = Commfun::GetDBString(QStringLiteral("INV610010%1").arg(i + 2, 2, 10, QLatin1Char('0')), 1);
}
