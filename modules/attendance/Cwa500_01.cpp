/*
 * Lists the attendance transactions of a period and item, edits single ones in a TransFields
 * panel, and contains the approval dialog, TCwa500_03Form. sbOKClick turns the combos into a query
 * and opens the list; GetDataInfo carries the current row into the panel; TableBeforePost saves
 * the panel through cwa::saveTrans and copies the written row back into ADOQuery1. C500_011
 * identifies a transaction throughout. Locked transactions are kept from update and delete by
 * refuseApproved, and the list is read again after each dialog, whatever its outcome.
 */
#include "Cwa500_01.h"

#include "Cwa500_02.h"
#include "Cwa500_04.h"
#include "CwaEntry.h"
#include "CwaTrans.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Cwa120_01.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/ColumnTicks.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/WaitForm.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TCwa500_01Form);
VE_REGISTER_FORM(TCwa500_03Form);

namespace {

// The columns of a row that the list shows besides CWA500's own.
const char kCwaListRow[] = "select CWA500.*,C150_002,C150_003,C160_002,C160_003,H150_002,H150_003 from CWA500 "
                           "left join CWA150 on C150_001=C500_001 left join CWA160 on C160_001=C500_002 "
                           "left join HRM150 on H150_001=C500_004 where C500_011=?";

} // namespace

TCwa500_01Form::TCwa500_01Form(QWidget *parent) : TBas200_01Form(QStringLiteral("CWA500"), parent)
{
    setObjectName(QStringLiteral("Cwa500_01Form"));
    cbYear = new QComboBox(Panel1);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbMonth = new QComboBox(Panel1);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->setMinimumWidth(120);
    cbItem = new QComboBox(Panel1);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    cbItem->setMinimumWidth(140);
    sbOK = new QPushButton(Panel1);
    sbOK->setObjectName(QStringLiteral("sbOK"));
    Panel1Layout->addWidget(cwa::entryLabel(Panel1, QStringLiteral("CWA50001002"), cbYear));
    Panel1Layout->addWidget(cbYear);
    Panel1Layout->addWidget(cwa::entryLabel(Panel1, QStringLiteral("CWA50001003"), cbMonth));
    Panel1Layout->addWidget(cbMonth);
    Panel1Layout->addWidget(cwa::entryLabel(Panel1, QStringLiteral("CWA50001004"), cbItem));
    Panel1Layout->addWidget(cbItem);
    Panel1Layout->addWidget(sbOK);
    Panel1Layout->addStretch(1);
    connect(sbOK, &QPushButton::clicked, this, &TCwa500_01Form::sbOKClick);
    // activated fires when the user chooses an entry, not when code changes the combo, so filling
    // the years in the constructor does not trigger cbYearChange.
    connect(cbYear, &QComboBox::activated, this, &TCwa500_01Form::cbYearChange);

    // FUnit is worked out per record from C500_009 and is declared here, before the list columns
    // refer to it.
    ADOQuery1.declareField(ck::FieldDef{QStringLiteral("FUnit"), ck::FieldType::String, 10, {}, {}, true, false, true, true});
    ADOQuery1.setOnCalcFields([](ck::CalcRecord &r) {
        const QVariant unit = r.value(QStringLiteral("C500_009"));
        // A missing unit, or one that unitTextIds does not know, ends in an empty text.
        const QString id = unit.isValid() ? cwa::unitTextIds().value(unit.toInt()) : QString();
        r.setValue(QStringLiteral("FUnit"), id.isEmpty() ? QString() : ck::textOf(id));
    });
    setListColumns({{"C150_002", "CWA50001017", 85},
                    {"C150_003", "CWA50001018", 90},
                    {"C160_002", "CWA50001019", 95},
                    {"C160_003", "CWA50001020", 80},
                    {"C500_003", "CWA50001009", 120},
                    {"H150_002", "CWA50001008", 100},
                    {"H150_003", "CWA50001021", 110},
                    {"C500_005", "CWA50001010", 85, {}, QStringLiteral("yyyy-mm-dd")},
                    {"C500_006", "CWA50001012", 50, Qt::AlignCenter},
                    {"C500_007", "CWA50001013", 50, Qt::AlignCenter},
                    {"C500_008", "CWA50001014", 60, Qt::AlignRight, QStringLiteral(",0.00")},
                    {"FUnit", "CWA50001015", 65},
                    {"C500_010", "CWA50001022", 75, Qt::AlignCenter, ck::kCheckBoxFormat}});
    dxDBGrid1->setGroupPanelVisible(true);
    ck::addColumnTicks(dxDBGrid1);

    // One panel holds all the edit fields here, so GetDataInfo and TableBeforePost move the data
    // between row and panel themselves.
    fields = new cwa::TransFields(TabSheet2);
    EditLayout->addRow(fields);

    Action1->setVisible(true);
    Action1->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    connect(Action1, &QAction::triggered, this, &TCwa500_01Form::Action1Execute);
    Action2->setVisible(true);
    Action2->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(Action2, &QAction::triggered, this, &TCwa500_01Form::Action2Execute);
    ActApprove = new QAction(this);
    ActApprove->setObjectName(QStringLiteral("ActApprove"));
    ActApprove->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ToolBar1->insertAction(ActExit, ActApprove);
    connect(ActApprove, &QAction::triggered, this, &TCwa500_01Form::ActApproveExecute);
    resize(1000, 600);
    runAction([this] {
        // Approval is offered when the parameter starts with a capital Y: "Y" and "Yes" show the
        // action, "N" or an empty value hides it.
        ActApprove->setVisible(Commfun::GetSysParams(ck::accountSetConnection(), QStringLiteral("PAY0006"))
                                   .startsWith(QLatin1Char('Y')));
        Commfun::GetYears(cbYear);
        // The months depend on the chosen year, so the years have to be filled before them.
        Commfun::GetMonths(cbYear->currentText().toInt(), cbMonth);
        cwa::fillItemCombo(cbItem, true);
    });
    // SetInterface and applyRights work on the panel, the actions and the first item entry, so
    // they wait until all of these exist. The search comes last, because it needs the filled
    // combos.
    SetInterface();
    applyRights();
    loadGridLayouts();
    sbOKClick();
}

void TCwa500_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA50001001")));
    cwa::loadEntryLabels(Panel1);
    fields->reloadTexts();
    sbOK->setText(ck::textOf(QStringLiteral("CWA50001005")));
    Action1->setText(ck::textOf(QStringLiteral("CWA50001006")));
    Action2->setText(ck::textOf(QStringLiteral("CWA50001007")));
    ActApprove->setText(ck::textOf(QStringLiteral("CWA50001011")));
    PageControl1->setTabText(0, ck::textOf(QStringLiteral("CWA50001023")));
    PageControl1->setTabText(1, ck::textOf(QStringLiteral("CWA50001024")));
    ck::reloadColumnTickTexts(dxDBGrid1);
    // Entry 0 carries a text from the text store and is renewed with the others; the remaining
    // entries stay as fillItemCombo left them. The test covers an empty combo.
    if (cbItem->count() > 0)
        cbItem->setItemText(0, ck::textOf(QStringLiteral("COM00004013")));
}

void TCwa500_01Form::applyRights()
{
    TBas200_01Form::applyRights();
    // Right 1 opens the two entry dialogs and right 6 the approval, each in browse mode only.
    // While a record is inserted or updated this is false: the search panel is locked, so the list
    // cannot be exchanged under an open edit, and the edit fields are free.
    const bool browsing = mode() == EditMode::Browse;
    Action1->setEnabled(browsing && hasRight(1));
    Action2->setEnabled(browsing && hasRight(1));
    if (ActApprove)
        ActApprove->setEnabled(browsing && hasRight(6));
    Panel1->setEnabled(browsing);
    if (fields) {
        fields->setEnabled(!browsing);
        fields->lblUnit->setEnabled(true);
    }
}

void TCwa500_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_01Form::ReportGetValue(name, value);
    // The base answers first; a name that transReportCaption knows then gets its caption, and
    // other names keep the base's value.
    const QString id = cwa::transReportCaption(name);
    if (!id.isEmpty())
        value = ck::textOf(id);
}

void TCwa500_01Form::cbYearChange()
{
    // Refills the months for the chosen year. The list does not change until the user presses sbOK
    // or refreshes.
    Commfun::GetMonths(cbYear->currentText().toInt(), cbMonth);
}

void TCwa500_01Form::sbOKClick()
{
    // With an empty combo there is no period or item to search for, so the list stays as it is,
    // without a message. The same holds below when GetPeriodDate finds no dates.
    if (cbYear->currentText().isEmpty() || cbMonth->currentText().isEmpty() || cbItem->currentText().isEmpty())
        return;
    QDate first, last;
    int number = 0;
    if (!Commfun::GetPeriodDate(cbYear->currentText(), cbMonth->currentText(), first, last, number))
        return;
    const ck::SqlFragment q = cwa::transListQuery(cbItem->currentData().toLongLong(), first, last);
    runAction([&] { openList(q.sql, q.params); });
}

void TCwa500_01Form::RefreshEvent()
{
    sbOKClick();
}

qint64 TCwa500_01Form::currentId() const
{
    // 0 stands for no current row.
    return ADOQuery1.row() >= 0 ? ADOQuery1.value(QStringLiteral("C500_011")).toLongLong() : 0;
}

void TCwa500_01Form::GetDataInfo()
{
    // An empty list clears the panel, so that values of a row no longer shown do not remain in it.
    if (ADOQuery1.row() < 0 || ADOQuery1.isEmpty()) {
        fields->setTrans({});
        return;
    }
    const QVariant day = ADOQuery1.value(QStringLiteral("C500_005"));
    // The day is accepted as a date-time or a date. Fifteen significant digits keep binary
    // rounding out of the amount: 0.1 appears as "0.1", where seventeen digits would give
    // "0.10000000000000001", and 7.50 appears as "7.5".
    fields->setTrans({ADOQuery1.value(QStringLiteral("C150_002")).toString(),
                      ADOQuery1.value(QStringLiteral("C160_002")).toString(),
                      ADOQuery1.value(QStringLiteral("C500_003")).toString(),
                      ADOQuery1.value(QStringLiteral("H150_002")).toString(),
                      day.typeId() == QMetaType::QDateTime ? day.toDateTime().date() : day.toDate(),
                      ADOQuery1.value(QStringLiteral("C500_006")).toString(),
                      ADOQuery1.value(QStringLiteral("C500_007")).toString(),
                      QString::number(ADOQuery1.value(QStringLiteral("C500_008")).toDouble(), 'g', 15)});
}

void TCwa500_01Form::InsertInit()
{
    cwa::Trans fresh;
    // A new transaction starts with the server's date, not this computer's, and an amount of 0;
    // the other fields keep the defaults of cwa::Trans.
    fresh.day = Commfun::GetServerDate(ck::accountSetConnection()).date();
    fresh.value = QStringLiteral("0");
    fields->setTrans(fresh);
}

void TCwa500_01Form::InsertEvent()
{
    TBas200_01Form::InsertEvent();
    fields->edtItemID->setFocus(Qt::OtherFocusReason);
}

bool TCwa500_01Form::refuseApproved()
{
    // transLocked answers with the id of the message to show, or with an empty text when the
    // transaction may be changed. True tells the caller to abort.
    const QString locked = cwa::transLocked(ck::accountSetConnection(), currentId());
    if (locked.isEmpty())
        return false;
    Commfun::ShowMsg(locked, 0);
    return true;
}

void TCwa500_01Form::UpdateEvent()
{
    // The lock is checked before the base step, so a locked transaction does not get as far as
    // being edited.
    if (refuseApproved())
        ck::abortAction();
    TBas200_01Form::UpdateEvent();
    fields->edtItemID->setFocus(Qt::OtherFocusReason);
}

void TCwa500_01Form::DeleteEvent()
{
    // The lock is checked before the base step here too. deleteTrans can still refuse afterwards,
    // with a message id of its own, and that also aborts the action.
    if (refuseApproved())
        ck::abortAction();
    TBas200_01Form::DeleteEvent();
    const QString refused = cwa::deleteTrans(ck::accountSetConnection(), currentId());
    if (!refused.isEmpty()) {
        Commfun::ShowMsg(refused, 0);
        ck::abortAction();
    }
}

void TCwa500_01Form::TableBeforePost()
{
    ck::Connection &db = ck::accountSetConnection();
    // An empty id makes saveTrans insert; in update mode it names the transaction to overwrite.
    std::optional<qint64> id;
    if (mode() == EditMode::Update)
        id = currentId();
    const cwa::TransResult r = cwa::saveTrans(db, fields->trans(), id);
    // The problems are shown in the panel and the post is aborted, because r.id may be used below
    // only after a successful save.
    if (!r.ok()) {
        fields->showFirst(r.problems);
        ck::abortAction();
    }
    // The row as written, with the names the grid shows.
    const auto cursor = db.select(QString::fromLatin1(kCwaListRow), {r.id});
    // The columns are copied by name, and those the list does not have are skipped. The joined
    // item, reason and employee names come along, so a changed employee number shows its new name
    // without reading the whole list again.
    if (cursor->next())
        for (int c = 0; c < cursor->columnCount(); ++c)
            if (ADOQuery1.hasField(cursor->columnNames().at(c)))
                ADOQuery1.setValue(cursor->columnNames().at(c), cursor->value(c));
}

void TCwa500_01Form::Action1Execute()
{
    // applyRights disables the action under the same conditions; the test here also covers a
    // direct call of this method.
    if (!hasRight(1) || mode() != EditMode::Browse)
        return;
    TCwa500_02Form dialog(this);
    ck::runModal(dialog);
    sbOKClick();
}

void TCwa500_01Form::Action2Execute()
{
    if (!hasRight(1) || mode() != EditMode::Browse)
        return;
    // The pointer is declared outside the block because the dialog must outlive it. The wait
    // window is shown while the dialog is built and is hidden before the dialog runs, so the two
    // do not overlap.
    std::unique_ptr<TCwa500_04Form> dialog;
    {
        ck::WaitForm()->show();
        dialog = std::make_unique<TCwa500_04Form>(this);
        ck::WaitForm()->hide();
    }
    ck::runModal(*dialog);
    sbOKClick();
}

void TCwa500_01Form::ActApproveExecute()
{
    // Besides the right and browse mode, approval asks for a current record, although the dialog
    // then works on its own selection.
    if (!hasRight(6) || mode() != EditMode::Browse || !checkCurrentRecord())
        return;
    TCwa500_03Form dialog(this);
    ck::runModal(dialog);
    sbOKClick();
}

// --- approval --------------------------------------------------------------------------

TCwa500_03Form::TCwa500_03Form(QWidget *parent) : cwa::TransSelectionForm(QStringLiteral("CWA50003"), true, parent)
{
    setObjectName(QStringLiteral("Cwa500_03Form"));
    auto *choice = new QWidget(this);
    auto *choiceLayout = new QHBoxLayout(choice);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    // Both radio buttons share the parent choice, which makes them exclude each other. Approving
    // is preselected, so one of the two is set from the start.
    rbApprove = new QRadioButton(choice);
    rbApprove->setObjectName(QStringLiteral("rbApprove"));
    rbApprove->setChecked(true);
    rbUnapprove = new QRadioButton(choice);
    rbUnapprove->setObjectName(QStringLiteral("rbUnapprove"));
    choiceLayout->addWidget(rbApprove);
    choiceLayout->addWidget(rbUnapprove);
    choiceLayout->addStretch(1);
    selectionLayout->addRow(choice);
    addButtons();
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    SetInterface();
    resize(420, 320);
}

void TCwa500_03Form::SetInterface()
{
    cwa::TransSelectionForm::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA50003001")));
    cwa::loadEntryLabels(this);
    rbApprove->setText(ck::textOf(QStringLiteral("CWA50003008")));
    rbUnapprove->setText(ck::textOf(QStringLiteral("CWA50003009")));
    bbtnOk->setText(ck::textOf(QStringLiteral("CWA50003010")));
    bbtnExit->setText(ck::textOf(QStringLiteral("CWA50003011")));
}

bool TCwa500_03Form::bbtnOkClick()
{
    // Without right 6 nothing happens and the dialog stays open.
    if (!hasRight(6))
        return false;
    // Becomes true only at the end of the action. A refused selection leaves just the lambda
    // through its return, and done stays false, so the dialog remains open for correction.
    bool done = false;
    runAction([&] {
        // The values are matched to the members by position, so their order must follow
        // cwa::Approval. A combo entry without a number gives 0. The last value is true to approve
        // and false to take an approval back.
        const cwa::Approval approval{cbItem->currentData().toLongLong(),
                                     cbDepart->currentData().toLongLong(),
                                     {edtFromEmpID->code().trimmed(), edtToEmpID->code().trimmed()},
                                     edtFirst->date(),
                                     edtLast->date(),
                                     rbApprove->isChecked()};
        const cwa::ApprovalResult r = cwa::approveTrans(ck::accountSetConnection(), approval);
        if (!r.ok()) {
            showSelectionProblem(r.problems.first(), edtFirst);
            return;
        }
        Commfun::ShowMsg(QStringLiteral("UMS10000083"), 0);
        done = true;
    });
    if (done) {
        // Set before accept, so that the flag already stands when the dialog closes.
        setQueryAgain(true);
        accept();
    }
    return done;
}
