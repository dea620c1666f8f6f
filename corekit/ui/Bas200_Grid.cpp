/*
 * Builds list windows around one background query and a grid, and routes each tool bar command
 * through a rights check, a row check and then an overridable operation run inside runAction(). A
 * successful insert, update or delete leads to afterChange(), which runs the list again. Searches
 * start in searchList() and wait in waitForList(), while the query's progress signals keep the
 * grid's busy mark and FRecordCount current. Commands reach their data through listData(), so a
 * variant can put another data set behind the same handlers. The filter dialog is shared between
 * windows, so a list has to unbind its data from it before that data is destroyed.
 */
#include "corekit/ui/Bas200_Grid.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ActionTable.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/WaitForm.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

namespace ck {

namespace {

Connection *accountSet()
{
    // Without a data module the query gets a null connection, which is why DeleteEvent() tests
    // connection() before it opens a transaction.
    return SYSDM() ? &SYSDM()->ADOC : nullptr;
}

} // namespace

TBas200_GridForm::TBas200_GridForm(const QString &programCode, QWidget *parent)
    : TBas100_01Form(programCode, parent), ADOQuery1(accountSet())
{
    ADOQuery1.setObjectName(QStringLiteral("ADOQuery1"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1Layout = new QHBoxLayout(Panel1);
    Panel1Layout->setContentsMargins(6, 4, 6, 4);
    dxDBGrid1 = new BrowseGrid(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSet(&ADOQuery1);
    // Rows of a search arrive in batches: the count and the busy mark follow.
    connect(&ADOQuery1, &Query::fetchProgress, this, [this] {
        dxDBGrid1->setBusy(ADOQuery1.isFetching());
        takeRecordCount();
    });
    connect(&ADOQuery1, &Query::fetchFinished, this, [this] {
        dxDBGrid1->setBusy(false);
        takeRecordCount();
    });

    using F = TBas200_GridForm;
    const FormAction<F> actions[] = {
        {&F::ActInsert, {"ActInsert", "COM00005005", QKeySequence(Qt::ALT | Qt::Key_A)}, &F::ActInsertExecute},
        {&F::ActUpdate, {"ActUpdate", "COM00005006", QKeySequence(Qt::ALT | Qt::Key_E)}, &F::ActUpdateExecute},
        {&F::ActDelete, {"ActDelete", "COM00005007", QKeySequence(Qt::ALT | Qt::Key_D)}, &F::ActDeleteExecute},
        {&F::ActBrowse, {"ActBrowse", "CKU10001001", QKeySequence(Qt::CTRL | Qt::Key_Return)}, &F::ActBrowseExecute},
        {&F::ActRefresh, {"ActRefresh", "COM00005010", QKeySequence(Qt::ALT | Qt::Key_R)}, &F::ActRefreshExecute},
        {&F::ActLocate, {"ActLocate", "COM00005011", QKeySequence(Qt::ALT | Qt::Key_F)}, &F::ActLocateExecute},
        {&F::ActSearch, {"ActSearch", "COM00005012", QKeySequence(Qt::ALT | Qt::Key_S)}, &F::ActSearchExecute},
        {&F::ActPrint, {"ActPrint", "COM00005013", QKeySequence(Qt::ALT | Qt::Key_P)}, &F::ActPrintExecute},
        {&F::ActExport, {"ActExport", "COM00005014", QKeySequence(Qt::ALT | Qt::Key_X)}, &F::ActExportExecute},
        {&F::ActExit, {"ActExit", "COM00005015"}, nullptr},
    };
    makeActions(this, actions, Qt::WindowShortcut);
    // ActExit has a null handler in the table above, so its trigger is connected here. Going
    // through close() reaches closeEvent(), which cancels a running search.
    connect(ActExit, &QAction::triggered, this, &QDialog::close);
    Action1 = new QAction(this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setVisible(false);
    Action2 = new QAction(this);
    Action2->setObjectName(QStringLiteral("Action2"));
    Action2->setVisible(false);

    ToolBar1->addActions({ActInsert, ActUpdate, ActDelete, ActBrowse});
    ToolBar1->addSeparator();
    ToolBar1->addActions({ActRefresh, ActLocate, ActSearch});
    ToolBar1->addSeparator();
    ToolBar1->addActions({ActPrint, ActExport, Action1, Action2});
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActExit);

    QTreeView *view = dxDBGrid1->view();
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->addActions({ActBrowse, ActInsert, ActUpdate, ActDelete});
    // dxDBGrid1DblClick() is declared only in TBas200_11Form, so the type is tested at click time,
    // when the object is fully built. Other lists go straight to the browse action.
    connect(dxDBGrid1, &BrowseGrid::doubleClicked, this, [this] {
        if (auto *analysis = qobject_cast<TBas200_11Form *>(this))
            analysis->dxDBGrid1DblClick();
        else
            ActBrowseExecute();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(dxDBGrid1, 1);
    resize(900, 560);

    // Virtual calls in a constructor do not reach derived overrides, and the qualified names make
    // that plain. A derived form that overrides either method has to run its own version from its
    // own constructor.
    TBas200_GridForm::SetInterface();
    TBas200_GridForm::applyRights();
}

TBas200_GridForm::~TBas200_GridForm()
{
    // The shared filter dialog must not keep pointing at this list.
    if (filterDialog().dataSet() == &ADOQuery1)
        filterDialog().bind(nullptr);
    // The grid outlives the members; it must not watch a destroyed query.
    dxDBGrid1->setDataSet(nullptr);
}

DataSet &TBas200_GridForm::listData()
{
    return ADOQuery1;
}

void TBas200_GridForm::SetInterface()
{
    TBas100_01Form::SetInterface();
    loadActionTexts(this, true);
    dxDBGrid1->reloadCaptions();
}

void TBas200_GridForm::applyRights()
{
    // Right numbers are 1 insert, 2 update, 3 delete, and 4 for both print and export. The
    // handlers test the same numbers again, so a direct call to one is checked as well.
    ActInsert->setEnabled(hasRight(1));
    ActUpdate->setEnabled(hasRight(2));
    ActDelete->setEnabled(hasRight(3));
    ActPrint->setEnabled(hasRight(4));
    ActExport->setEnabled(hasRight(4));
}

void TBas200_GridForm::InsertEvent() {}

void TBas200_GridForm::UpdateEvent() {}

void TBas200_GridForm::DeleteEvent()
{
    // No is the preselected answer. Any answer but Yes leaves through abortAction(), so nothing
    // below runs and ActDeleteExecute() does not refresh.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, kDefaultNo) != kAnswerYes)
        abortAction();
    // The cast gives null for a plain data set such as ADODataSet1. In that case, or without an
    // update table or a connection, the base only asks the question.
    auto *query = dynamic_cast<Query *>(&listData());
    if (query && !query->updateTable().isEmpty() && query->connection()) {
        // commit() is reached only when remove() returns normally.
        Transaction t(*query->connection());
        query->remove();
        t.commit();
    }
}

void TBas200_GridForm::BrowseEvent() {}

void TBas200_GridForm::RefreshEvent()
{
    auto *query = dynamic_cast<Query *>(&listData());
    // A search still running counts as well, so a refresh in the middle of it starts the statement
    // anew. A query that was never run stays closed.
    if (query == &ADOQuery1 && (query->isActive() || query->isFetching()) && !query->sql().isEmpty()) {
        // Back to the same record (by its key fields) or the same row.
        const int oldRow = query->row();
        QStringList keys;
        QVariantList keyValues;
        if (oldRow >= 0) {
            // A missing key field ends the loop early and leaves the key incomplete. With keys A
            // and B and no field B, one name is collected against two key fields, so the search by
            // key below is skipped.
            for (const QString &k : query->keyFields()) {
                if (!query->hasField(k))
                    break;
                keys << k;
                keyValues << query->value(k);
            }
        }
        // False means another search took over or the form is closing, so the old position must
        // not be forced on the rows.
        if (!searchList())
            return;
        // The sizes must match, since part of a key could find a different record.
        if (!keys.isEmpty() && keys.size() == query->keyFields().size() && query->locate(keys, keyValues))
            return;
        // Reached when the record is gone or has no usable key. After row 5 is deleted, row 5 is
        // selected again, which in an unchanged order is the record that followed.
        if (oldRow >= 0)
            query->setRow(oldRow);
        return;
    }
    // This serves a form whose listData() returns a different query. Plain data sets are only
    // counted again.
    if (query && query->isActive() && !query->sql().isEmpty())
        query->requery();
    takeRecordCount();
}

void TBas200_GridForm::ReportGetValue(const QString &name, QVariant &value)
{
    TBas100_01Form::ReportGetValue(name, value);
    // Columns are looked at after the base has answered, so a column whose field name equals a
    // standard variable replaces that value with its caption. Case is ignored.
    for (const GridColumn &c : dxDBGrid1->columns()) {
        if (c.field.compare(name, Qt::CaseInsensitive) == 0) {
            value = dxDBGrid1->columnCaption(c.field);
            return;
        }
    }
}

void TBas200_GridForm::FilterDialogSelectField(const QString &, QStringList &) {}

bool TBas200_GridForm::checkCurrentRecord()
{
    DataSet &ds = listData();
    if (ds.isActive() && !ds.isEmpty() && ds.row() >= 0)
        return true;
    Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
    return false;
}

void TBas200_GridForm::afterChange()
{
    // Set before the refresh, so the mark stands even if the refresh fails.
    setQueryAgain(true);
    runAction([this] { RefreshEvent(); });
}

void TBas200_GridForm::ActInsertExecute()
{
    if (!hasRight(1))
        return;
    // An operation that aborts makes runAction() return false, and the list is then not queried
    // again.
    if (runAction([this] { InsertEvent(); }))
        afterChange();
}

void TBas200_GridForm::ActUpdateExecute()
{
    if (!hasRight(2) || !checkCurrentRecord())
        return;
    if (runAction([this] { UpdateEvent(); }))
        afterChange();
}

void TBas200_GridForm::ActDeleteExecute()
{
    if (!hasRight(3) || !checkCurrentRecord())
        return;
    if (runAction([this] { DeleteEvent(); }))
        afterChange();
}

void TBas200_GridForm::ActBrowseExecute()
{
    DataSet &ds = listData();
    // Tested here without checkCurrentRecord(), because a double click on an empty list should do
    // nothing rather than show a message.
    if (!ds.isActive() || ds.isEmpty())
        return;
    runAction([this] { BrowseEvent(); });
}

void TBas200_GridForm::ActRefreshExecute()
{
    runAction([this] { RefreshEvent(); });
}

void TBas200_GridForm::ActLocateExecute()
{
    if (!checkCurrentRecord())
        return;
    Commfun::LocateDialog(&listData());
}

void TBas200_GridForm::ActSearchExecute()
{
    TFilterDialog &dialog = filterDialog();
    dialog.setOnSelectField([this](const QString &field, QStringList &values) {
        runAction([&] { FilterDialogSelectField(field, values); });
    });
    // The dialog outlives this call and its hook captures this form. The destructor clears the
    // hook on every way out, including an exception, so the dialog cannot call into a form that is
    // gone.
    struct ClearHook
    {
        TFilterDialog &d;
        ~ClearHook() { d.setOnSelectField(nullptr); }
    } clear{dialog};
    Commfun::FilterDialog(&listData(), true);
    // The filter may have changed how many rows the list reports.
    takeRecordCount();
}

void TBas200_GridForm::ActPrintExecute()
{
    // Printing needs the whole list, so a running search is waited for, and printing is dropped if
    // that search is cut short.
    if (!hasRight(4) || !waitForList())
        return;
    PrintEvent();
}

void TBas200_GridForm::PrintEvent()
{
    const ReportPrinter printer = reportPrinter();
    if (!printer) {
        Commfun::ShowMsg(QStringLiteral("CKU10001010"), 0);
        return;
    }
    runAction([&] {
        // The callback goes through the virtual ReportGetValue(), so a module form can answer its
        // own report variables.
        printer(listData(), FProgramID, FReportFile,
                [this](const QString &name, QVariant &value) { ReportGetValue(name, value); });
    });
}

void TBas200_GridForm::ActExportExecute()
{
    // The wait comes before the row check; otherwise a search whose first rows have not arrived
    // would be reported as an empty list.
    if (!hasRight(4) || !waitForList() || !checkCurrentRecord())
        return;
    const GridExporter exporter = gridExporter();
    if (!exporter) {
        Commfun::ShowMsg(QStringLiteral("CKU10001011"), 0);
        return;
    }
    // The result is dereferenced, so an override of exportedGrid() must not return null.
    runAction([&] { exporter(*exportedGrid(), FProgramID); });
}

QWidget *TBas200_GridForm::exportedGrid()
{
    return dxDBGrid1;
}

void TBas200_GridForm::setListColumns(const QList<GridColumn> &columns)
{
    dxDBGrid1->setColumns(columns);
    if (!columns.isEmpty()) {
        // The function reads FRecordCount when it is called, not when it is set, so the footer
        // follows later searches. With 25 rows it gives the message text followed by 25.
        dxDBGrid1->setSummaryText(columns.first().field, [this]() -> QString {
            return Commfun::GetDBString(QStringLiteral("COM00004002"), 1) + QString::number(FRecordCount);
        });
    }
}

bool TBas200_GridForm::openList(const QString &sql, const QVariantList &params, const QString &orderBy)
{
    // All three parts are replaced before the search starts. Leaving out params or orderBy
    // therefore clears what an earlier call had set.
    ADOQuery1.setSQL(sql);
    ADOQuery1.setParams(params);
    ADOQuery1.setOrderBy(orderBy);
    return searchList();
}

bool TBas200_GridForm::searchList()
{
    try {
        ADOQuery1.startFetch();
    } catch (...) {
        // A statement that fails at the start may leave no list behind, so the count is brought in
        // line before the error goes on to the caller.
        takeRecordCount();
        throw;
    }
    // Shows the busy mark at once, without waiting for the first progress signal.
    dxDBGrid1->setBusy(ADOQuery1.isFetching());
    return waitForList();
}

bool TBas200_GridForm::waitForList()
{
    if (!ADOQuery1.isFetching())
        return true;
    bool complete = false;
    {
        // The inner block limits the life of the wait object, so on the normal path it is gone
        // before the count is taken and the caller goes on.
        BusyWait busy(this);
        try {
            complete = ADOQuery1.waitForFetch();
        } catch (...) {
            // The error leaves this method here, so the busy mark and the count are put right
            // first.
            dxDBGrid1->setBusy(false);
            takeRecordCount();
            throw;
        }
    }
    takeRecordCount();
    return complete;
}

void TBas200_GridForm::done(int result)
{
    // A search still running ends with the form.
    ADOQuery1.cancelFetch();
    TBas100_01Form::done(result);
}

void TBas200_GridForm::closeEvent(QCloseEvent *event)
{
    // Also when the form closes without being shown (done() runs only then).
    ADOQuery1.cancelFetch();
    TBas100_01Form::closeEvent(event);
}

void TBas200_GridForm::takeRecordCount()
{
    // Asking listData() instead of ADOQuery1 lets an analysis form count its own data set. Closed
    // data counts as 0.
    DataSet &ds = listData();
    FRecordCount = ds.isActive() ? ds.recordCount() : 0;
    dxDBGrid1->setRecordCount(FRecordCount);
    dxDBGrid1->update();
}

// --- the variants ---------------------------------------------------------------------

TBas200_03Form::TBas200_03Form(const QString &programCode, QWidget *parent) : TBas200_GridForm(programCode, parent)
{
    // Tool bar and context menu share these action objects, so hiding them once removes them from
    // both.
    for (QAction *a : {ActInsert, ActUpdate, ActDelete})
        a->setVisible(false);
}

TBas200_06Form::TBas200_06Form(const QString &programCode, QWidget *parent) : TBas200_GridForm(programCode, parent) {}

TBas200_08Form::TBas200_08Form(const QString &programCode, QWidget *parent) : TBas200_GridForm(programCode, parent) {}

TBas200_10Form::TBas200_10Form(const QString &programCode, QWidget *parent) : TBas200_GridForm(programCode, parent) {}

TBas200_11Form::TBas200_11Form(const QString &programCode, QWidget *parent) : TBas200_GridForm(programCode, parent)
{
    ADODataSet1.setObjectName(QStringLiteral("ADODataSet1"));
    // Moves the grid off ADOQuery1, which the base constructor had attached.
    dxDBGrid1->setDataSet(&ADODataSet1);
    for (QAction *a : {ActInsert, ActUpdate, ActDelete, ActBrowse})
        a->setVisible(false);
}

TBas200_11Form::~TBas200_11Form()
{
    // ADODataSet1 is destroyed before the base destructor runs, and that one only compares with
    // ADOQuery1. The dialog and the grid must therefore be detached here.
    if (filterDialog().dataSet() == &ADODataSet1)
        filterDialog().bind(nullptr);
    dxDBGrid1->setDataSet(nullptr);
}

DataSet &TBas200_11Form::listData()
{
    return ADODataSet1;
}

void TBas200_11Form::RefreshEvent()
{
    // There is no statement to run again, as the form fills the data set itself; only the count is
    // renewed.
    takeRecordCount();
}

void TBas200_11Form::dxDBGrid1DblClick()
{
    // Still works although ActBrowse is hidden, since the handler is called directly and not
    // through the action.
    ActBrowseExecute();
}

} // namespace ck
