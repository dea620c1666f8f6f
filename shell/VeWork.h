// The workbench base: the screen every module workbench shares (menus and
// tool bars, class tree, report tree, browse page with class and date
// filter, browse grid and buttons, alert page) and its common behaviour
// (date checks, search, refresh keeping the row, browse commands, report
// variables, mark as read, help and account actions). Its actions, menus and
// tool bars come from tables; a module workbench declares its own tables
// (its programs, menus, tool bar and captions, its own actions, the browse
// grid's pop-up menu) and overrides the hooks.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/Query.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>
#include <utility>

class QAction;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ck {
class BrowseGrid;
class DateEdit;
}

// A small animation in the tool bar, running while its workbench is active.
class TAnimate : public QWidget
{
    Q_OBJECT
public:
    explicit TAnimate(QWidget *parent = nullptr);
    void play();
    void stop();
    bool isPlaying() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    int m_timer = 0;
    int m_frame = 0;
};

class TVeWorkForm : public QWidget
{
    Q_OBJECT

public:
    // The captions of parts of the screen by the number of their text: an
    // action, a menu button ("tlbFile"), a label, the search button, a page
    // of the tabs ("TabSheet1") or the window ("title"), each with the number
    // of its text among the workbench's own ("<code>01" + three digits).
    using Captions = QList<std::pair<const char *, int>>;

    // A program of the module: "ActRes500" opens "TRes500_01Form". Its
    // caption is the workbench's text of number `text`, on the module tool
    // bar that of `toolText`. When its form returns, the browse may be
    // searched again, or the class list read again first (the form edits it;
    // ReloadClassesOnChange only when the form says it changed something).
    struct ModuleAction
    {
        enum After { Nothing, Search, ReloadClasses, ReloadClassesOnChange };
        const char *name;
        int text;
        int toolText = 0;
        After after = Nothing;
    };

    // A module workbench as tables: its programs; the file, edit and report
    // menus and the module tool bar as action names in order ("-" a
    // separator; the base adds its own entries after them); the captions of
    // the base's parts among its texts (a part it does not name keeps the
    // base's caption), and the caption of exit on the module tool bar.
    struct ModuleScreen
    {
        QList<ModuleAction> actions;
        QList<const char *> file;
        QList<const char *> edit;
        QList<const char *> report;
        QList<const char *> tools;
        Captions captions;
        int exitToolText = 0;
    };

    TVeWorkForm(const QString &workbenchCode, QWidget *parent = nullptr);
    ~TVeWorkForm() override;

    QString workbenchCode() const { return m_code; }
    QString moduleCode() const;

    // --- hooks (called by this class only) -----------------------------------
    virtual void SetCaptions();
    virtual void QueryData() {}
    virtual void InsertData() {}
    virtual void EditData() {}
    virtual void DeleteData() {}
    virtual void ViewData() {}
    virtual void ReportGetValue(const QString &name, QVariant &value);
    virtual void ActivateModule();
    virtual void ApplyRights() {}
    virtual void LoadClassList(ck::DataSet &lists, QComboBox *combo);
    // The filter dialog's value list for a picked field.
    virtual void FilterDialogSelectField(const QString &field, QStringList &values) {}
    // The browse data set (qryMaster unless a workbench computes its rows).
    virtual ck::DataSet *browseDataSet() { return &qryMaster; }
    // The field that tells the browse's rows apart, kept across a refresh;
    // empty: the first field.
    virtual QString browseKeyField() const { return QString(); }
    // The template file of ActPrint and the program code of the export (the
    // workbench's code unless a workbench exports another program's fields).
    virtual QString reportFile() const { return m_reportFile; }
    virtual QString exportProgram() const;

    // --- commands ------------------------------------------------------------------
    // The search: checks the date range (when the workbench has dates), runs
    // QueryData and takes the record count. A QueryData that starts a
    // background fetch of qryMaster leaves the workbench usable while the
    // rows arrive (count and busy mark on the grid); the search returns when
    // they are all in. False when refused, failed, or given way to another
    // search or the workbench's closing.
    bool sbSearchClick();
    // Waits (the program usable) for a search still running; false when it
    // did not end with every row.
    bool waitForSearch();
    void ActOpenExecute();
    void ActInsertExecute();
    void ActUpdateExecute();
    // Asks "UMS10000008", then DeleteData; a workbench that deletes
    // otherwise overrides the command.
    virtual void ActDeleteExecute();
    void ActRefreshExecute();
    void ActLocateExecute();
    // The filter dialog over the browse, with FilterDialogSelectField.
    void ActSearchExecute();
    // Prints the browse with a template; a workbench that prints otherwise
    // overrides the command.
    virtual void ActPrintExecute();
    void ActExportExecute();
    void ActPassExecute();
    void ActLonginExecute();
    void ActExitExecute();
    void ActContentsExecute();
    void ActEmailExecute();
    void ActHomePageExecute();
    void ActAboutExecute();
    void mmiReadedClick();
    void tvListsDblClick();
    void tvReportsDblClick();
    // A module action by name ("ActRes530"): opens its form.
    void moduleActionExecute(const QString &actionName);

    int recordCount() const { return m_recordCount; }

public Q_SLOTS:
    // The workbench came to the front: animation, module code.
    void FormActivate();

public:
    QAction *action(const QString &name) const;
    QMenu *windowMenu() const { return mmiHelp; }

    // Package entry dialogs run modally; tests answer them instead.
    using DialogRunner = std::function<int(QDialog &dialog)>;
    static void setDialogRunner(DialogRunner runner);

    // Components under their designed names.
    ck::Query qryMaster;
    ck::DataSet adsLists;
    ck::DataSet adsReports;
    QTreeWidget *tvLists;
    QTreeWidget *tvReports;
    QComboBox *cbClass;
    QLabel *lblClass;
    QLabel *lblDate;
    QLabel *pnLists;
    QLabel *pnReports;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QPushButton *sbSearch;
    ck::BrowseGrid *dbgMaster;
    ck::BrowseGrid *dxDBGrid1;
    QTabWidget *PageControl1;
    QToolBar *ToolBar1;
    QToolBar *ToolBar2;
    TAnimate *Animate1;
    QMenu *mmiFile;
    QMenu *mmiEdit;
    QMenu *mmiReport;
    QMenu *mmiHelp;
    QMenu *popInsert;
    QMenu *PopupMenu5;
    QAction *ActOpen, *ActInsert, *ActUpdate, *ActDelete, *ActRefresh, *ActLocate, *ActSearch, *ActPrint,
        *ActExport, *ActPass, *ActLongin, *ActExit, *ActContents, *ActEmail, *ActHomePage, *ActAbout, *mmiReaded;

protected:
    // Builds the module's actions, menus and tool bar (before FormCreate).
    void declareModule(const ModuleScreen &screen);
    // The caption numbers that the task and the resource workbench's texts
    // share (the personnel workbench numbers its texts otherwise).
    static const Captions &standardCaptions();
    // The pop-up menu of the browse grid: action names, "-" a separator.
    void setBrowseMenu(const QList<const char *> &layout);
    // The workbench's own text id of `number`: "<code>01" + three digits.
    QString textId(int number) const;
    // Creation, in this order: captions, default month, report list, class
    // list, class tree, first search, rights. Derived constructors call it
    // last.
    void FormCreate();
    // Without date pickers (the resource workbench).
    void setUsesDates(bool uses);
    // Enables the browse actions by a rights string (1 open/search, 2 insert,
    // 3 update, 4 delete, 5 print/export).
    void applyBrowseRights(const QString &rights);
    // applyBrowseRights with the rights of `program` in `module`, export
    // following a character of its own (6), as the document workbenches do.
    void applyDocumentRights(const QString &program, const QString &module);
    // The value text of a coded column: texts[offset + value]; null, or a
    // value outside 0..count-1, names nothing.
    static QString valueText(const QStringList &texts, const QVariant &value, int offset, int count);
    // The filter bar of the browse page (class label and combo, dates,
    // search button), for workbenches that filter by more.
    QHBoxLayout *filterBar() const { return m_filterBar; }
    // Rebuilds the class tree from adsLists.
    void rebuildClassTree();
    // Reads the classes again (after they were edited), rebuilds the tree and
    // searches.
    void reloadClasses();
    // The id ("Num" of adsLists) of the class chosen in the filter; 0 for all.
    qint64 selectedClassId() const;
    // Starts fetching `query` into qryMaster in the background (sbSearchClick
    // waits for the rows, the workbench usable), in `orderBy` (fields as
    // Query::setOrderBy takes them) when given.
    void openBrowse(const ck::SqlFragment &query, const QString &orderBy = QString());
    // Whether the browse has a row; says so ("UMS10000002") when not.
    bool hasRows();
    // Opens a package's entry dialog by class name: its invokable
    // OpenData(key, extra), then `action` ("ActInsertExecute"; none for
    // viewing), then `prepare`; shown modally, or handed to the dialog runner
    // (tests answer it); `done` sees it before it goes. The dialog's result,
    // or -1 when it could not be opened (the package is not loaded): the
    // caller says so. A form the user may not open gives Rejected (he has
    // been told).
    using DialogStep = std::function<bool(QDialog &dialog)>;
    // The session's account set while it is open; nullptr otherwise.
    static ck::Connection *openAccountSet();
    // A document's entry dialog: viewed, or opened for a new document or a
    // change; `saved` takes the number it wrote ("FKey"). Says
    // `missingTextId` when the package is not loaded; the dialog's result or -1.
    enum class DocumentEntry { View, Insert, Update };
    int runDocumentDialog(const QString &className, const QString &number, DocumentEntry entry,
                          const QString &missingTextId, QString *saved = nullptr);
    // A new document through its entry dialog; the search that follows
    // stands on it by `keyField`.
    void insertDocument(const QString &className, const QString &keyField, const QString &missingTextId);
    int runPackageDialog(const QString &className, const QString &key, const QString &extra, const char *action,
                         const DialogStep &prepare = {}, const std::function<void(QDialog &)> &done = {});
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void fillReportList();

    QString m_reportFile;

private:
    void buildScreen();
    void fillMenus();
    void cbClassChange();
    // Sets the captions of `captions`, the texts `prefix` + three digits.
    void applyCaptions(const Captions &captions, const QString &prefix);

    QString m_code;
    QHBoxLayout *m_filterBar = nullptr;
    bool m_usesDates = true;
    int m_recordCount = 0;
    ModuleScreen m_module;
};
