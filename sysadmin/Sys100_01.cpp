/*
 * Runs the dialog that lists the catalogue's account sets and starts their creation and removal.
 * refresh copies the catalogue into m_sets and fills the grid in the same order, so a grid row is
 * also an index into m_sets; currentNumber and the deletion depend on that match. An accepted
 * wizard and a confirmed removal both lead back to refresh instead of editing the grid directly.
 * The constructor builds the actions and the grid before it calls SetInterface and refresh,
 * because those two use them.
 */
#include "sysadmin/Sys100_01.h"

#include "sysadmin/AdminForms.h"
#include "sysadmin/Sys000_01.h"

#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/OperationLog.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/Pictures.h"

#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TSys100_01Form);

using Commfun::GetDBString;
using ck::admin::kAskDelete;
using ck::admin::kNoRecord;

namespace {

const QString kAskDropDatabase = QStringLiteral("SYS10002001");
const QString kInUse = QStringLiteral("SYS10002002");

} // namespace

TSys100_01Form::TSys100_01Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("SYS100"), parent)
{
    setObjectName(QStringLiteral("Sys100_01Form"));
    FReportFile.clear();

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each entry holds the address of a member pointer, so the loop below both creates the action
    // and stores it in the form. The connections and updateMoves need these members filled.
    const struct { QAction **action; const char *name; const char *id; Qt::Key key; } actions[] = {
        {&ActFirst, "ActFirst", "COM00005001", Qt::Key_F}, {&ActPrior, "ActPrior", "COM00005002", Qt::Key_P},
        {&ActNext, "ActNext", "COM00005003", Qt::Key_N},
        {&ActLast, "ActLast", "COM00005004", Qt::Key_L}, {&ActInsert, "ActInsert", "COM00005005", Qt::Key_A},
        {&ActDelete, "ActDelete", "COM00005007", Qt::Key_D},
        {&ActExit, "ActExit", "COM00005015", Qt::Key_X},
    };
    for (const auto &a : actions) {
        *a.action = bar->addAction(GetDBString(QLatin1String(a.id), 1));
        (*a.action)->setObjectName(QLatin1String(a.name));
        (*a.action)->setIcon(ck::actionIcon(QLatin1String(a.name)));
        (*a.action)->setShortcut(QKeySequence(Qt::ALT | a.key));
        // Attaching the action to the dialog as well keeps its shortcut from depending on the
        // toolbar being shown.
        addAction(*a.action);
    }

    dxDBGrid1 = new QTableWidget(0, 4, this);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid1->verticalHeader()->hide();
    dxDBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(217, 225, 232); }"));
    // The three fixed widths add up to 224 + 240 + 88 = 552 pixels; the last column, the path,
    // stretches over the rest of the window.
    dxDBGrid1->setColumnWidth(0, 28 * 8);
    dxDBGrid1->setColumnWidth(1, 30 * 8);
    dxDBGrid1->setColumnWidth(2, 11 * 8);
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeTitleBanner(this));
    layout->addWidget(bar);
    layout->addWidget(dxDBGrid1);
    resize(720, 420);

    connect(ActFirst, &QAction::triggered, this, [this] { if (dxDBGrid1->rowCount()) dxDBGrid1->selectRow(0); });
    connect(ActPrior, &QAction::triggered, this, [this] {
        if (dxDBGrid1->currentRow() > 0)
            dxDBGrid1->selectRow(dxDBGrid1->currentRow() - 1);
    });
    connect(ActNext, &QAction::triggered, this, [this] {
        if (dxDBGrid1->currentRow() + 1 < dxDBGrid1->rowCount())
            dxDBGrid1->selectRow(dxDBGrid1->currentRow() + 1);
    });
    connect(ActLast, &QAction::triggered, this, [this] { if (dxDBGrid1->rowCount()) dxDBGrid1->selectRow(dxDBGrid1->rowCount() - 1); });
    connect(ActInsert, &QAction::triggered, this, &TSys100_01Form::ActInsertExecute);
    connect(ActDelete, &QAction::triggered, this, &TSys100_01Form::ActDeleteExecute);
    connect(ActExit, &QAction::triggered, this, &QDialog::reject);
    connect(dxDBGrid1, &QTableWidget::currentCellChanged, this, [this] { updateMoves(); });

    SetInterface();
    refresh();
}

void TSys100_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(GetDBString(QStringLiteral("SYS10001001"), 1));
    QStringList headers;
    // Column 0 takes SYS10001002 and column 3 takes SYS10001005, so i is the column plus 2.
    for (int i = 2; i <= 5; ++i)
        headers << GetDBString(QStringLiteral("SYS1000100%1").arg(i), 1);
    dxDBGrid1->setHorizontalHeaderLabels(headers);
}

void TSys100_01Form::refresh()
{
    // Must be read before m_sets is cleared, since currentNumber looks the row up in that list.
    const int keep = currentNumber();
    m_sets.clear();
    if (ck::SYSDM() && ck::SYSDM()->SYSADOC.isOpen()) {
        try {
            // If the query throws, the assignment does not happen and m_sets stays empty, so the
            // grid is emptied too.
            m_sets = ck::listAccountSets(ck::SYSDM()->SYSADOC);
        } catch (const ck::DbError &e) {
            Commfun::ShowError(e);
        }
    }
    dxDBGrid1->setRowCount(int(m_sets.size()));
    // Row 0 is the fallback when the kept set is gone, and -1 skips the selection for an empty
    // list. With sets numbered 3, 5 and 8 and 5 kept, current ends as 1.
    int current = m_sets.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_sets.size(); ++r) {
        const ck::AccountSetEntry &e = m_sets.at(r);
        const QStringList cells{e.name, e.company, e.date.toString(QStringLiteral("yyyy-MM-dd")), e.path};
        for (int c = 0; c < cells.size(); ++c)
            dxDBGrid1->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        if (e.number == keep)
            current = r;
    }
    if (current >= 0)
        dxDBGrid1->selectRow(current);
    // Needed besides the currentCellChanged connection: when the list grows from one row to two
    // and row 0 stays current, no signal comes, yet ActNext and ActLast must become enabled.
    updateMoves();
}

int TSys100_01Form::currentNumber() const
{
    const int row = dxDBGrid1 ? dxDBGrid1->currentRow() : -1;
    return row >= 0 && row < m_sets.size() ? m_sets.at(row).number : 0;
}

void TSys100_01Form::updateMoves()
{
    const int row = dxDBGrid1->currentRow();
    const int count = dxDBGrid1->rowCount();
    // In a list of three, row 1 enables all four moves and row 0 only the last two; without a
    // current row (-1) all four are off.
    ActFirst->setEnabled(row > 0);
    ActPrior->setEnabled(row > 0);
    ActNext->setEnabled(row >= 0 && row + 1 < count);
    ActLast->setEnabled(row >= 0 && row + 1 < count);
}

void TSys100_01Form::ActInsertExecute()
{
    TSys000_01Form wizard(this);
    if (wizard.exec() == QDialog::Accepted) {
        refresh();
        // refresh keeps the earlier set current, so the new one is looked up by the number the
        // wizard reports.
        for (int r = 0; r < m_sets.size(); ++r)
            if (m_sets.at(r).number == wizard.created().number)
                dxDBGrid1->selectRow(r);
    }
}

void TSys100_01Form::ActDeleteExecute()
{
    const int number = currentNumber();
    if (number == 0) {
        Commfun::ShowMsg(kNoRecord, 0);
        return;
    }
    // A reference into m_sets, valid only until refresh rebuilds the list; the log entry below has
    // to be written before that.
    const ck::AccountSetEntry &entry = m_sets.at(dxDBGrid1->currentRow());
    // The set this session works in stays: its database is open.
    const ck::Session &s = ck::session();
    // An empty ACompanyName skips the check. Case is ignored, so "Demo" and "DEMO" count as the
    // same set.
    if (!s.ACompanyName.isEmpty() && entry.name.compare(s.ACompanyName, Qt::CaseInsensitive) == 0) {
        Commfun::ShowMsg(kInUse, 0);
        return;
    }
    if (Commfun::ShowDialog(kAskDelete, 0, ck::kDefaultNo) != ck::kAnswerYes)
        return;
    // Answering no here does not cancel the removal; it only passes false for the database. The
    // question above is the one that can stop it.
    const bool dropDatabase = Commfun::ShowDialog(kAskDropDatabase, 0, ck::kDefaultNo) == ck::kAnswerYes;
    try {
        ck::DeleteAccountSet(ck::SYSDM()->SYSADOC, s.ASystemPath, number, dropDatabase);
        // Reached only when the deletion did not throw, and skipped while ADOC is closed.
        if (ck::SYSDM()->ADOC.isOpen())
            ck::WriteOperationLog(ck::LogAction::AccountSetDeleted, entry.name);
    } catch (const ck::AccountSetError &e) {
        Commfun::ShowError(e.textId(), e.detail());
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
    }
    // Runs after a caught error as well, so the grid shows what the catalogue holds at that point.
    setQueryAgain(true);
    refresh();
}
