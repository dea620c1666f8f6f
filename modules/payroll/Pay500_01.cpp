/*
 * Lists salary transactions by period and item and starts their entry, change, deletion, batch
 * entry and approval. sbOkClick turns the three combos into the query, and other steps reuse it to
 * read the list again after a change. The row id P500_008 links the parts: it names the row to
 * edit or delete and finds the row again after a new query. The event methods stop through
 * ck::abortAction when a dialog is cancelled or a rule refuses, and the code after such a call
 * relies on it not returning.
 */
#include "Pay500_01.h"

#include "Pay500_02.h"
#include "Pay500_04.h"
#include "PayForms.h"
#include "PayTransactions.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/ColumnTicks.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>

VE_REGISTER_FORM(TPay500_01Form);

namespace {

// Pads the number to three digits, so 5 gives "PAY50001005".
QString id5001(int n)
{
    return QStringLiteral("PAY50001%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TPay500_01Form::TPay500_01Form(QWidget *parent) : TBas200_06Form(QStringLiteral("PAY500"), parent)
{
    setObjectName(QStringLiteral("Pay500_01Form"));
    cbYear = new QComboBox(Panel1);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbMonth = new QComboBox(Panel1);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->setMinimumWidth(120);
    cbType = new QComboBox(Panel1);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->setMinimumWidth(140);
    sbOk = new QPushButton(Panel1);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    sbOk->setProperty("textId", id5001(5));
    Panel1Layout->addWidget(pay::addCaptionLabel(Panel1, id5001(2), cbYear));
    Panel1Layout->addWidget(cbYear);
    Panel1Layout->addWidget(pay::addCaptionLabel(Panel1, id5001(3), cbMonth));
    Panel1Layout->addWidget(cbMonth);
    Panel1Layout->addWidget(pay::addCaptionLabel(Panel1, id5001(4), cbType));
    Panel1Layout->addWidget(cbType);
    Panel1Layout->addWidget(sbOk);
    Panel1Layout->addStretch(1);
    connect(sbOk, &QPushButton::clicked, this, &TPay500_01Form::sbOkClick);

    // The column codes are also the report variables answering these captions.
    setListColumns({{"P150_002", id5001(17), 80},
                    {"P150_003", id5001(18), 100},
                    {"C160_002", id5001(21), 80},
                    {"C160_003", id5001(22), 100},
                    {"P500_003", id5001(7), 140},
                    {"H150_002", id5001(19), 90},
                    {"H150_003", id5001(20), 100},
                    {"P500_005", id5001(10), 85, {}, QStringLiteral("yyyy-mm-dd")},
                    {"P500_006", id5001(11), 90, Qt::AlignRight, QStringLiteral(",0.00")},
                    {"P500_007", id5001(12), 60, Qt::AlignCenter, ck::kCheckBoxFormat}});
    dxDBGrid1->setGroupPanelVisible(true);
    ck::addColumnTicks(dxDBGrid1);

    ActBatch = pay::addToolAction(ToolBar1, QStringLiteral("ActBatch"), id5001(6));
    ActBatch->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    // Both actions are inserted before ActExit, which leaves the order batch, approval, exit.
    ToolBar1->insertAction(ActExit, ActBatch);
    ActCheck = pay::addToolAction(ToolBar1, QStringLiteral("ActCheck"), id5001(8));
    ActCheck->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ToolBar1->insertAction(ActExit, ActCheck);
    connect(ActBatch, &QAction::triggered, this, &TPay500_01Form::ActBatchExecute);
    connect(ActCheck, &QAction::triggered, this, &TPay500_01Form::ActCheckExecute);
    resize(1000, 600);
    runAction([this] {
        ck::Connection &db = ck::accountSetConnection();
        // Visibility follows the system parameter and applies to everyone; whether the user may
        // press the action is decided separately in applyRights.
        ActCheck->setVisible(Commfun::GetSysParams(db, QStringLiteral("PAY0006")) == QLatin1String("Y"));
        pay::setUpPeriodCombos(cbYear, cbMonth);
        // Entry 0 carries the text for all items and is selected at once, so the first list is not
        // limited to one item.
        pay::fillTransactionItems(db, cbType, ck::textOf(id5001(24)));
        cbType->setCurrentIndex(0);
    });
    // Follows the filling of the combos, because it sets the text of the item combo's entry 0.
    SetInterface();
    applyRights();
    loadGridLayouts();
    sbOkClick();
}

void TPay500_01Form::SetInterface()
{
    TBas200_06Form::SetInterface();
    setWindowTitle(ck::textOf(id5001(1)));
    pay::applyTexts(this);
    ck::reloadColumnTickTexts(dxDBGrid1);
    // Entry 0 is a text and not a database row, so it has to be set again whenever the texts are
    // reloaded. An empty combo has no such entry.
    if (cbType->count() > 0)
        cbType->setItemText(0, ck::textOf(id5001(24)));
}

void TPay500_01Form::applyRights()
{
    // The base settles its own actions first. Right 1 then governs batch entry and right 6
    // approval, the same numbers that ActBatchExecute and ActCheckExecute test again.
    TBas200_06Form::applyRights();
    if (ActBatch)
        ActBatch->setEnabled(hasRight(1));
    if (ActCheck)
        ActCheck->setEnabled(hasRight(6));
}

void TPay500_01Form::sbOkClick()
{
    if (cbYear->currentText().isEmpty() || cbMonth->currentText().isEmpty() || cbType->currentText().isEmpty())
        return;
    // The period supplies the first and last day that bound the query; year and number themselves
    // are not passed on.
    const std::optional<ck::Period> period = pay::comboPeriod(cbYear, cbMonth);
    if (!period)
        return;
    // An entry without an id becomes 0, which asks for all items.
    const QVariant item = ck::comboId(cbType);
    const ck::SqlFragment q = pay::transactionListQuery(item.isValid() ? item.toLongLong() : 0, period->first, period->last);
    runAction([&] { openList(q.sql, q.params); });
}

void TPay500_01Form::RefreshEvent()
{
    // The id is read before the new query, which replaces the rows and with them the current
    // position. With 0 there was no row to return to.
    const qint64 id = currentId();
    sbOkClick();
    if (id != 0)
        ADOQuery1.locate({QStringLiteral("P500_008")}, {id});
}

qint64 TPay500_01Form::currentId() const
{
    // Both tests are needed before a value is read: the dataset may not be open yet, or it may be
    // open without a current row.
    return ADOQuery1.isActive() && ADOQuery1.row() >= 0 ? ADOQuery1.value(QStringLiteral("P500_008")).toLongLong()
                                                        : 0;
}

bool TPay500_01Form::refuseApproved()
{
    // The refusal is a message id, and an empty one means that the row may be edited.
    const QString refusal = pay::transactionEditRefusal(ck::accountSetConnection(), currentId());
    if (refusal.isEmpty())
        return false;
    Commfun::ShowMsg(refusal, 0);
    return true;
}

void TPay500_01Form::InsertEvent()
{
    TBas200_06Form::InsertEvent();
    TPay500_04Form dialog(this);
    if (ck::runModal(dialog) != QDialog::Accepted)
        ck::abortAction();
    // The new row must be fetched before it can be located. If it lies outside the chosen period
    // or item, it is not in this list and there is nothing to find.
    sbOkClick();
    ADOQuery1.locate({QStringLiteral("P500_008")}, {dialog.savedId()});
}

void TPay500_01Form::UpdateEvent()
{
    TBas200_06Form::UpdateEvent();
    TPay500_04Form dialog(this);
    // OpenData comes first, and when it returns false the dialog is not run at all. A cancelled
    // dialog ends the same way.
    if (!dialog.OpenData(currentId()) || ck::runModal(dialog) != QDialog::Accepted)
        ck::abortAction();
}

void TPay500_01Form::BrowseEvent()
{
    // Opens the same dialog as a change, and so needs right 2 and a current row. After a cancel,
    // the abort in UpdateEvent skips afterChange.
    if (hasRight(2) && checkCurrentRecord()) {
        UpdateEvent();
        afterChange();
    }
}

void TPay500_01Form::DeleteEvent()
{
    // Approval is tested before the base's delete step, so an approved row is refused before
    // anything else happens.
    if (refuseApproved())
        ck::abortAction();
    TBas200_06Form::DeleteEvent();
    // The deletion can still be refused by its own rules; the abort then keeps the caller from
    // going on as if the row were gone.
    const QString refusal = pay::deleteTransaction(ck::accountSetConnection(), currentId());
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        ck::abortAction();
    }
}

void TPay500_01Form::ActBatchExecute()
{
    if (!hasRight(1))
        return;
    TPay500_02Form dialog(this);
    ck::runModal(dialog);
    // The list is read again whatever the dialog's result, and RefreshEvent returns to the row
    // that was current.
    runAction([this] { RefreshEvent(); });
}

void TPay500_01Form::ActCheckExecute()
{
    if (!hasRight(6) || !checkCurrentRecord())
        return;
    // The dialog has its own range inputs and is not given the current row, although
    // checkCurrentRecord requires one before it opens.
    TPay500_03Form dialog(this);
    ck::runModal(dialog);
    runAction([this] { RefreshEvent(); });
}
