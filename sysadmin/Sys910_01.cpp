/*
 * Lists the alert definitions of table SYS910A in a read-only grid and lets the user browse, add,
 * change and delete them. The query holds the current row, and two signal handlers keep the grid
 * selection and that row in step. Adding and changing go through the wizard TSys910_02Form, while
 * deleting is done here in a transaction. After each successful change refresh() runs the select
 * again, so the grid shows what the database holds.
 */
#include "sysadmin/Sys910_01.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/DataSetModel.h"
#include "corekit/data/OperationLog.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/Pictures.h"
#include "sysadmin/AdminForms.h"
#include "sysadmin/AlertRules.h"
#include "sysadmin/Sys910_02.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

using namespace ck;

// The query is bound to the shared connection ADOC, the one the delete transaction also uses, so
// SYSDM() must be usable before this dialog is created.
TSys910_01Form::TSys910_01Form(QWidget *parent)
    : QDialog(parent)
    , qrySys910A(&SYSDM()->ADOC)
{
    setObjectName(QStringLiteral("Sys910_01Form"));
    admin::setupDialog(this, QStringLiteral("SYS91001001"), QStringLiteral("SYS910"));
    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // One name serves as both object name and icon key, and one text ID supplies both the caption
    // and, through its text number 2, the tooltip. The action is added to the dialog as well as to
    // the toolbar.
    const auto action = [&](const char *name, const char *id, QKeyCombination key) {
        auto *a = new QAction(admin::text(QString::fromLatin1(id)), this);
        a->setObjectName(QLatin1String(name));
        a->setIcon(ck::actionIcon(QLatin1String(name)));
        a->setToolTip(Commfun::GetDBString(QString::fromLatin1(id), 2));
        a->setShortcut(QKeySequence(key));
        addAction(a);
        toolbar->addAction(a);
        return a;
    };
    ActFirst = action("ActFirst", "COM00005001", Qt::ALT | Qt::Key_F);
    ActPrior = action("ActPrior", "COM00005002", Qt::ALT | Qt::Key_P);
    ActNext = action("ActNext", "COM00005003", Qt::ALT | Qt::Key_N);
    ActLast = action("ActLast", "COM00005004", Qt::ALT | Qt::Key_L);
    toolbar->addSeparator();
    ActInsert = action("ActInsert", "COM00005005", Qt::ALT | Qt::Key_A);
    ActUpdate = action("ActUpdate", "COM00005006", Qt::ALT | Qt::Key_E);
    ActDelete = action("ActDelete", "COM00005007", Qt::ALT | Qt::Key_D);
    toolbar->addSeparator();
    ActRefresh = action("ActRefresh", "COM00005010", Qt::ALT | Qt::Key_R);
    ActLocate = action("ActLocate", "COM00005011", Qt::ALT | Qt::Key_O);
    ActSearch = action("ActSearch", "COM00005012", Qt::ALT | Qt::Key_Q);
    ActExit = action("ActExit", "COM00005015", Qt::ALT | Qt::Key_X);

    dxDBGrid1 = new QTableView(this);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_model = new DataSetModel(&qrySys910A, this);
    // The key S910A_001 is not among the shown columns, but the select fetches it, and editing,
    // deleting and locating depend on it.
    m_model->setColumns({QStringLiteral("S910A_002"), QStringLiteral("S910A_003"), QStringLiteral("S910A_004")});
    dxDBGrid1->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeTitleBanner(this));
    layout->addWidget(toolbar);
    layout->addWidget(dxDBGrid1);
    resize(640, 400);

    connect(ActFirst, &QAction::triggered, this, [this] { qrySys910A.first(); });
    connect(ActPrior, &QAction::triggered, this, [this] { qrySys910A.prior(); });
    connect(ActNext, &QAction::triggered, this, [this] { qrySys910A.next(); });
    connect(ActLast, &QAction::triggered, this, [this] { qrySys910A.last(); });
    connect(ActInsert, &QAction::triggered, this, &TSys910_01Form::ActInsertExecute);
    connect(ActUpdate, &QAction::triggered, this, &TSys910_01Form::ActUpdateExecute);
    connect(ActDelete, &QAction::triggered, this, &TSys910_01Form::ActDeleteExecute);
    connect(ActRefresh, &QAction::triggered, this, &TSys910_01Form::refresh);
    connect(ActLocate, &QAction::triggered, this, [this] {
        if (qrySys910A.isEmpty())
            Commfun::ShowMsg(QStringLiteral("UMS10000002"));
        else
            Commfun::LocateDialog(&qrySys910A);
    });
    connect(ActSearch, &QAction::triggered, this, [this] { Commfun::FilterDialog(&qrySys910A, true); });
    connect(ActExit, &QAction::triggered, this, &QDialog::reject);
    // The clicked index is dropped here: the wizard opens on the query's current row, which the
    // selection handler below has already moved to the clicked row.
    connect(dxDBGrid1, &QTableView::doubleClicked, this, &TSys910_01Form::ActUpdateExecute);
    // Query to grid: a move by the toolbar or by locate() updates the buttons and selects the row.
    // A negative row means there is no current record, so nothing is selected.
    connect(&qrySys910A, &DataSet::currentRowChanged, this, [this](int row) {
        updateNavigation();
        if (row >= 0)
            dxDBGrid1->selectRow(row);
    });
    // Grid to query. This must follow setModel(), which creates the selection model. The row
    // comparison stops the two handlers from calling each other: when Next moves the query from
    // row 2 to 3, selectRow(3) reports row 3 here, which equals the query's row, so setRow() is
    // not called.
    connect(dxDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid() && index.row() != qrySys910A.row())
                    qrySys910A.setRow(index.row());
            });
    // The first load comes last because it ends in updateNavigation(), which uses the actions
    // created above.
    refresh();
}

void TSys910_01Form::refresh()
{
    try {
        // The query is closed first so that open() reads the table afresh; the labels are set
        // again after every open. A database error is shown to the user, and the buttons are still
        // updated afterwards to suit whatever state the query is in.
        qrySys910A.close();
        qrySys910A.open(QStringLiteral("select * from SYS910A order by S910A_001"));
        qrySys910A.setDisplayLabel(QStringLiteral("S910A_002"), admin::text(QStringLiteral("SYS91001002")));
        qrySys910A.setDisplayLabel(QStringLiteral("S910A_003"), admin::text(QStringLiteral("SYS91001003")));
        qrySys910A.setDisplayLabel(QStringLiteral("S910A_004"), admin::text(QStringLiteral("SYS91001004")));
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
    updateNavigation();
}

void TSys910_01Form::updateNavigation()
{
    // With three records, row 0 enables only Next and Last (0 < 2), row 1 enables all four, and
    // row 2 only First and Prior. A single record, an empty result or a closed query disables all
    // four.
    const bool any = qrySys910A.isActive() && !qrySys910A.isEmpty();
    const int row = qrySys910A.row();
    ActFirst->setEnabled(any && row > 0);
    ActPrior->setEnabled(any && row > 0);
    ActNext->setEnabled(any && row < qrySys910A.recordCount() - 1);
    ActLast->setEnabled(any && row < qrySys910A.recordCount() - 1);
}

void TSys910_01Form::ActInsertExecute()
{
    // An ID of 0 opens the wizard without an existing record; ActUpdateExecute passes a real key
    // instead. The new ID is taken from the wizard after acceptance, and locate() has to follow
    // refresh(), since the old result does not contain the new row.
    TSys910_02Form wizard(0, this);
    if (wizard.exec() == QDialog::Accepted) {
        const qint64 id = wizard.definition().id;
        refresh();
        qrySys910A.locate(QStringLiteral("S910A_001"), id);
    }
}

void TSys910_01Form::ActUpdateExecute()
{
    if (qrySys910A.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"));
        return;
    }
    // The key is read before the wizard opens, because refresh() replaces the result and the
    // current row with it; locate() then returns to the same record.
    const qint64 id = qrySys910A.value(QStringLiteral("S910A_001")).toLongLong();
    TSys910_02Form wizard(id, this);
    if (wizard.exec() == QDialog::Accepted) {
        refresh();
        qrySys910A.locate(QStringLiteral("S910A_001"), id);
    }
}

bool TSys910_01Form::ActDeleteExecute()
{
    if (qrySys910A.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"));
        return false;
    }
    // Any answer other than yes ends the call with false and the data untouched. True is returned
    // only after the commit.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008")) != kAnswerYes)
        return false;
    const qint64 id = qrySys910A.value(QStringLiteral("S910A_001")).toLongLong();
    const QString name = qrySys910A.value(QStringLiteral("S910A_002")).toString();
    try {
        // The commit is reached only if both the deletion and the log entry succeed without
        // throwing. The transaction object lives inside the try block, so on an error it is
        // destroyed before the handler shows the message.
        Transaction tx(SYSDM()->ADOC);
        deleteAlertDefinition(SYSDM()->ADOC, id);
        WriteOperationLog(LogAction::AlertDeleted, name);
        tx.commit();
    } catch (const DbError &e) {
        Commfun::ShowError(e);
        return false;
    }
    refresh();
    return true;
}

void TSys910_01Form::keyPressEvent(QKeyEvent *event)
{
    // The shared key handling of the admin dialogs goes first; only keys it does not take reach
    // QDialog, which has its own handling of Escape and Enter.
    if (!admin::handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

VE_REGISTER_FORM(TSys910_01Form);
