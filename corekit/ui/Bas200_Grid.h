// The list base forms: a tool bar of actions, a top panel for the form's own
// selection controls (Panel1), the browse grid dxDBGrid1 over the list data
// and the record count.
//
//   TBas200_03Form  query list (read-only: no insert, update, delete)
//   TBas200_06Form  list
//   TBas200_08Form  grid report
//   TBas200_10Form  document list (with the spare actions Action1, Action2)
//   TBas200_11Form  analysis grid over the in-memory data set ADODataSet1
//
// Action handlers (ActInsertExecute, ...) check what the conventions ask once
// for every list: "UMS10000002" when a command needs a current row and the
// list is empty; "UMS10000008" before a delete, going on only on Yes. Then
// they call the virtual operation, which a module form overrides, calling
// the inherited operation first:
//
//   InsertEvent  new record          (then the list is queried again)
//   UpdateEvent  change the row      (then the list is queried again)
//   DeleteEvent  the base asks "UMS10000008" (No: ck::Abort) and, when the
//                list query has an update table, deletes the row in a
//                transaction; a module deleting by itself sets none
//                (then the list is queried again)
//   BrowseEvent  view the row (double click, Ctrl+Enter; nothing on an empty list)
//   RefreshEvent query the list again, staying on the same record
//   PrintEvent   print the list with the form's template (with the print right)
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QStringList>

class QAction;
class QHBoxLayout;
class QToolBar;

namespace ck {

class TBas200_GridForm : public TBas100_01Form
{
    Q_OBJECT

public:
    TBas200_GridForm(const QString &programCode, QWidget *parent = nullptr);
    ~TBas200_GridForm() override;

    // --- components (their designed names) -----------------------------------
    QToolBar *ToolBar1;
    QWidget *Panel1;            // the form's selection controls go here
    QHBoxLayout *Panel1Layout;
    BrowseGrid *dxDBGrid1;
    Query ADOQuery1;            // the list query on SYSDM's account-set connection
    QAction *ActInsert;
    QAction *ActUpdate;
    QAction *ActDelete;
    QAction *ActBrowse;         // view / open the current row
    QAction *ActRefresh;
    QAction *ActLocate;
    QAction *ActSearch;
    QAction *ActPrint;
    QAction *ActExport;
    QAction *ActExit;
    QAction *Action1;           // spare actions, hidden until a form shows them
    QAction *Action2;
    // Rows of the last search, shown in the count footer.
    int FRecordCount = 0;

    // The data the grid shows (ADOQuery1, or ADODataSet1 of an analysis).
    virtual DataSet &listData();

    // --- virtual operations ----------------------------------------------------
    void SetInterface() override;
    virtual void InsertEvent();
    virtual void UpdateEvent();
    virtual void DeleteEvent();
    virtual void BrowseEvent();
    virtual void RefreshEvent();
    virtual void PrintEvent();
    // Answers the standard variables, then each grid column's field name
    // with its caption.
    void ReportGetValue(const QString &name, QVariant &value) override;
    // The filter dialog's value list for a picked field.
    virtual void FilterDialogSelectField(const QString &field, QStringList &values);

    // --- handlers ---------------------------------------------------------------
    void ActInsertExecute();
    void ActUpdateExecute();
    void ActDeleteExecute();
    void ActBrowseExecute();
    void ActRefreshExecute();
    void ActLocateExecute();
    void ActSearchExecute();
    void ActPrintExecute();
    void ActExportExecute();

    // --- helpers for module forms -------------------------------------------------
    // Declares the grid's columns; the first shows the record count footer.
    void setListColumns(const QList<GridColumn> &columns);
    // Runs `sql` with `params` as the list's search (searchList()), its rows
    // in the order of `orderBy` (result fields, see Query::setOrderBy) when
    // given: the first rows then show before the engine has sorted them all.
    bool openList(const QString &sql, const QVariantList &params = QVariantList(),
                  const QString &orderBy = QString());
    // Runs the list query's statement again: its rows arrive in the
    // background while the program stays usable (the grid shows them as they
    // come, with the record count and the busy mark); returns when all rows
    // are in (true) or the search gave way to another one or to the form's
    // closing (false). A failure of the statement throws DbError.
    bool searchList();
    // Waits (the program usable) for a search still running; true when
    // none runs or it ended with every row.
    bool waitForList();
    // Takes the record count from the list data into FRecordCount and the footer.
    void takeRecordCount();
    // Whether the list holds a current row; shows "UMS10000002" when not.
    bool checkCurrentRecord();

protected:
    void applyRights() override;
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;
    // Called after an insert, update or delete went through.
    virtual void afterChange();
    // The grid the export action writes (dxDBGrid1).
    virtual QWidget *exportedGrid();
};

class TBas200_03Form : public TBas200_GridForm
{
    Q_OBJECT
public:
    TBas200_03Form(const QString &programCode, QWidget *parent = nullptr);
};

class TBas200_06Form : public TBas200_GridForm
{
    Q_OBJECT
public:
    TBas200_06Form(const QString &programCode, QWidget *parent = nullptr);
};

class TBas200_08Form : public TBas200_GridForm
{
    Q_OBJECT
public:
    TBas200_08Form(const QString &programCode, QWidget *parent = nullptr);
};

class TBas200_10Form : public TBas200_GridForm
{
    Q_OBJECT
public:
    TBas200_10Form(const QString &programCode, QWidget *parent = nullptr);
};

// Analysis grid: locate, search and print over an in-memory data set that
// the form rebuilds at every search.
class TBas200_11Form : public TBas200_GridForm
{
    Q_OBJECT
public:
    TBas200_11Form(const QString &programCode, QWidget *parent = nullptr);
    ~TBas200_11Form() override;
    DataSet ADODataSet1;
    DataSet &listData() override;
    void RefreshEvent() override;
    // Double click on the grid; the base views the row (BrowseEvent).
    virtual void dxDBGrid1DblClick();
};

} // namespace ck

using ck::TBas200_03Form;
using ck::TBas200_06Form;
using ck::TBas200_08Form;
using ck::TBas200_10Form;
using ck::TBas200_11Form;
