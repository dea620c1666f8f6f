/*
 * Lists the special price rules and starts the dialogs that change them. Insert and update both go
 * through openWizard(), which reloads the list after a save, and the priority dialog is followed
 * by a reload too. reopen() does this: it runs the query again and puts the cursor back on a rule
 * by its id. The type column is calculated from m_typeNames, which SetInterface() fills, so the
 * captions have to be set before the first load.
 */
#include "Ord140_01.h"

#include "Ord140_02.h"
#include "Ord140_03.h"
#include "OrdSpecial.h"

#include "corekit/base/Connection.h"
#include "corekit/base/FieldProblem.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/Icons.h"

#include <QtGui/QAction>

VE_REGISTER_FORM(TOrd140_01Form);

using Commfun::GetDBString;

namespace {

// ruleListText(3) reads the text ORD14001003.
QString ruleListText(int n)
{
    return GetDBString(QStringLiteral("ORD14001%1").arg(n, 3, 10, QLatin1Char('0')), 1);
}

} // namespace

TOrd140_01Form::TOrd140_01Form(QWidget *parent) : TBas200_10Form(QStringLiteral("ORD140"), parent)
{
    setObjectName(QStringLiteral("TOrd140_01Form"));
    setListColumns({{QStringLiteral("O140A_002"), QStringLiteral("ORD14001003"), 90},
                    {QStringLiteral("O140A_003"), QStringLiteral("ORD14001004"), 180},
                    {QStringLiteral("O140A_004_TX"), QStringLiteral("ORD14001005"), 130},
                    {QStringLiteral("O140A_005"), QStringLiteral("ORD14001006"), 90, {}, QStringLiteral("yyyy-mm-dd")},
                    {QStringLiteral("O140A_006"), QStringLiteral("ORD14001007"), 90, {}, QStringLiteral("yyyy-mm-dd")},
                    {QStringLiteral("G100_002"), QStringLiteral("ORD14001008"), 70},
                    {QStringLiteral("O140A_008"), QStringLiteral("ORD14001009"), 80, Qt::AlignCenter,
                     ck::kCheckBoxFormat},
                    {QStringLiteral("O140A_009"), QStringLiteral("ORD14001010"), 70, Qt::AlignRight}});
    ck::FieldDef type;
    type.name = QStringLiteral("O140A_004_TX");
    type.calculated = true;
    ADOQuery1.declareField(type);
    // Types 0 to 3 show their name; a missing value counts as -1 and, like a number past the end
    // of the list, leaves the column blank.
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &rec) {
        const QVariant v = rec.value(QStringLiteral("O140A_004"));
        const int t = v.isValid() ? v.toInt() : -1;
        rec.setValue(QStringLiteral("O140A_004_TX"), t >= 0 && t < m_typeNames.size() ? m_typeNames.at(t) : QString());
    });
    Action1->setVisible(true);
    Action1->setIcon(ck::actionIcon(QStringLiteral("ActPriority")));
    connect(Action1, &QAction::triggered, this, [this] { runAction([this] { Action1Execute(); }); });
    SetInterface();
    applyRights();
    runAction([this] { reopen(0); });
}

void TOrd140_01Form::SetInterface()
{
    TBas200_10Form::SetInterface();
    setWindowTitle(ruleListText(1));
    Action1->setText(ruleListText(2));
    // Without the clear, a second call would append the names again behind the old ones.
    m_typeNames.clear();
    for (int i = 0; i < 4; ++i)
        m_typeNames << ruleListText(12 + i);
    const char *fields[] = {"O140A_002", "O140A_003", "O140A_004", "O140A_005", "O140A_006",
                            "G100_002",  "O140A_008", "O140A_009", "O140A_010"};
    // Field i takes text 3 + i, so O140A_002 gets ORD14001003 and O140A_010 gets ORD14001011. The
    // order of the array is therefore bound to the texts; the last field is declared but hidden.
    for (int i = 0; i < 9; ++i) {
        ck::FieldDef def{QLatin1String(fields[i]), ck::FieldType::Unknown};
        def.displayLabel = ruleListText(3 + i);
        def.visible = i != 8;
        ADOQuery1.declareField(def);
    }
    for (const char *hidden : {"O140A_001", "O140A_007"}) {
        ck::FieldDef def{QLatin1String(hidden), ck::FieldType::Unknown};
        def.visible = false;
        ADOQuery1.declareField(def);
    }
}

void TOrd140_01Form::reopen(qint64 locateId)
{
    // Without an id to go to, the current rule's id is kept; it must be read before openList()
    // replaces the rows. 0 means there is no row to find again.
    const qint64 stay = locateId > 0 ? locateId
                        : ADOQuery1.isActive() && !ADOQuery1.isEmpty() ? ADOQuery1.value(QStringLiteral("O140A_001")).toLongLong()
                                                                        : 0;
    // A left join, so a rule whose O140A_007 matches no currency row is still listed, with an
    // empty G100_002.
    openList(QStringLiteral("select A.*,G.G100_002 from ORD140A A left join GLD100 G on G.G100_001=A.O140A_007"
                            " order by A.O140A_009,A.O140A_002"));
    if (stay > 0 && ADOQuery1.locate(QStringLiteral("O140A_001"), stay))
        dxDBGrid1->syncToDataSet();
}

void TOrd140_01Form::RefreshEvent()
{
    reopen(0);
}

void TOrd140_01Form::openWizard(qint64 id)
{
    TOrd140_02Form wizard(this);
    wizard.OpenData(id);
    ck::runModal(wizard);
    // Closing the wizard without saving leaves the list and its cursor alone.
    if (wizard.savedId() > 0)
        reopen(wizard.savedId());
}

void TOrd140_01Form::InsertEvent()
{
    TBas200_10Form::InsertEvent();
    openWizard(0);
}

void TOrd140_01Form::UpdateEvent()
{
    TBas200_10Form::UpdateEvent();
    openWizard(ADOQuery1.value(QStringLiteral("O140A_001")).toLongLong());
}

void TOrd140_01Form::BrowseEvent()
{
    TBas200_10Form::BrowseEvent();
    ActUpdateExecute();
}

void TOrd140_01Form::DeleteEvent()
{
    // Read before the base step, so the id is that of the row the user was on.
    const qint64 id = ADOQuery1.value(QStringLiteral("O140A_001")).toLongLong();
    TBas200_10Form::DeleteEvent();
    if (!ord::deleteRule(ck::SYSDM()->ADOC, id)) {
        // Deleted meanwhile by another user: said, and the list shows it gone.
        Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
        reopen(0);
        ck::abortAction();
    }
}

void TOrd140_01Form::applyRights()
{
    TBas200_10Form::applyRights();
    // Action1Execute() tests the same right again, as it is public and can be called without going
    // through the action.
    Action1->setEnabled(hasRight(2));
}

void TOrd140_01Form::Action1Execute()
{
    if (!checkCurrentRecord())
        ck::abortAction();
    // Every rule's priority is rewritten: the update right.
    if (!hasRight(2)) {
        Commfun::ShowMsg(QStringLiteral("ORD14002080"), 0);
        ck::abortAction();
    }
    TOrd140_03Form dialog(this);
    ck::runModal(dialog);
    // Priority leads the sort order, so the rows may have moved; reopen(0) keeps the current rule
    // selected. The reload also happens when the dialog was cancelled.
    reopen(0);
}
