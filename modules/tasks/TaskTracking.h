// The tracking views' machinery: read-only grids bound level under level by
// the key of the current row (projects > tasks > work orders > progress
// reports), so moving in one grid refreshes every grid below it; three
// navigators (the top set, the work orders, the reports) with their find
// dialogs, the filter dialog on the top set, the current-task header and the
// detail pages of a work order and a report, state colours, value texts of
// the code columns, and printing of the top set's current row with the
// levels below it as detail bands.
#pragma once

#include "TaskForms.h"
#include "TaskQueries.h"

#include "corekit/data/Query.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QHash>
#include <QtGui/QColor>

#include <optional>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;

namespace tas {

// The colour a row of a tracking grid is written in: the state colour
// T120_005 (a Windows colour) when colouring is on and the value is set.
std::optional<QColor> trackingRowColour(bool colouring, const QVariant &stateColour);

// Navigator moves of one level.
enum class NavMove { First, Prior, Next, Last };

// Which of First/Prior (back) and Next/Last (forward) a navigator enables
// after `move` on `data`: First disables back and enables forward, Last the
// opposite; Prior and Next (and any scroll) follow the set's beginning and
// end. Nothing changes on an empty set (nullopt).
struct NavEnabled
{
    bool back = false;
    bool forward = false;
};
std::optional<NavEnabled> navigatorState(const ck::DataSet &data, std::optional<NavMove> move);

// The columns of the levels the two views share (their statements are in
// TaskQueries).
QList<ck::GridColumn> trackedTaskColumns();
QList<ck::GridColumn> trackedWorkOrderColumns();
QList<ck::GridColumn> trackedReportColumns();

class TrackingForm : public TBas100_01Form
{
    Q_OBJECT

public:
    TrackingForm(const QString &programCode, QWidget *parent);
    ~TrackingForm() override;

    QToolBar *ToolBar1;
    QWidget *Panel1;
    QHBoxLayout *Panel1Layout;
    QPushButton *sbSearch;
    // Navigator level 1 (the top set) and the form's own actions.
    QAction *ActFirst;
    QAction *ActPrior;
    QAction *ActNext;
    QAction *ActLast;
    QAction *ActRefresh;
    QAction *ActLocate;
    QAction *ActSearch;
    QAction *ActPrint;
    QAction *ActExit;
    QAction *ActOpen;
    // Navigator level 2 (work orders) and level 3 (progress reports).
    QAction *ActFirst2;
    QAction *ActPrior2;
    QAction *ActNext2;
    QAction *ActLast2;
    QAction *ActLocate2;
    QAction *ActFirst3;
    QAction *ActPrior3;
    QAction *ActNext3;
    QAction *ActLast3;
    QAction *ActLocate3;
    QMenu *PopupMenu1;

    // The current task's header.
    QLineEdit *edtTaskNo = nullptr;
    QLineEdit *edtTaskName = nullptr;
    QLineEdit *edtTaskState = nullptr;
    QLineEdit *edtTaskClass = nullptr;
    // Work orders and progress reports: a list page and a detail page each.
    QTabWidget *pcWork = nullptr;
    QTabWidget *pcReport = nullptr;
    // Work-order detail page.
    QLineEdit *edtWorkNo = nullptr;
    QLineEdit *edtExecutors;
    QLineEdit *edtWorkPlan;
    QLineEdit *edtWorkPlanUnit;
    QLineEdit *edtWorkPlanStart;
    QLineEdit *edtWorkPlanEnd;
    QLineEdit *edtWorkDone;
    QLineEdit *edtWorkDoneUnit;
    QLineEdit *edtWorkStart;
    QLineEdit *edtWorkEnd;
    QPlainTextEdit *memSolution = nullptr;
    // Progress-report detail page.
    QLineEdit *edtReportNo = nullptr;
    QLineEdit *edtReportFrom;
    QLineEdit *edtReportTo;
    QLineEdit *edtReportWork;
    QLineEdit *edtReportUnit;
    QLineEdit *edtReportRatio;
    QLineEdit *edtHelperWork;
    QLineEdit *edtHelperUnit;
    QLineEdit *edtHelpers;
    QLineEdit *edtHelperCompany;
    QLineEdit *edtFollowUp;
    QLineEdit *edtDelay;
    QPlainTextEdit *memReport = nullptr;

    // Printing only: the work orders and the reports of the top row's chain.
    ck::Query ADOQuery1;
    ck::Query ADOQuery2;

    // The level's grid and query, in order top first.
    ck::BrowseGrid *levelGrid(int level) const;
    ck::Query &levelQuery(int level);
    int levelCount() const;

    virtual void sbSearchClick() = 0;
    // Views the current record of the focused grid in its entry dialog;
    // nothing without a focused grid or on an empty set.
    void ActOpenExecute();
    // Prints the top set's current row with the levels below it as detail
    // bands (the template FReportFile; a level the template lacks gets a
    // band of the level's columns). Needs the fourth right.
    void ActPrintExecute();
    // Navigator `level` 1..3 (top set, work orders, reports); nothing on an
    // empty set.
    void navigate(int level, NavMove move);
    // The find dialog on a navigator's set; "UMS10000002" when it is empty.
    void ActLocateExecute(int level);
    // The filter dialog on the top set, with the form's select-field hook.
    void ActSearchExecute();
    // Whether the state colours are on (system parameter "TAS0010" is "Y").
    bool stateColouring() const { return m_colouring; }
    // The colour of a row of `level` (nullopt: the grid's own colour).
    std::optional<QColor> rowColour(int level, int row);

    void SetButtonState(bool busy);
    void SetInterface() override;
    // Besides the base's variables, a text id answers with its text, so
    // built-in templates print their captions in the user's language.
    void ReportGetValue(const QString &name, QVariant &value) override;
    // The values the filter dialog offers for `field`.
    virtual void FilterDialogSelectField(const QString &field, QStringList &values) = 0;

protected:
    enum class Entry { Project, Task, WorkOrder, Report };
    // Adds a level below the last. `sql` selects the rows; a level with a
    // master has one "?" for `masterKey` of the master's current row.
    // `key` is the level's own key field, opened in `entry`'s dialog.
    void addLevel(QWidget *place, const char *gridName, const QString &sql, const QString &key, Entry entry,
                  const QList<ck::GridColumn> &columns, const QString &masterKey = QString(),
                  const QString &detailField = QString());
    // Sets the printing sets' statements (one "?" for `masterKey` of the top row).
    void setPrintSets(const QString &workOrders, const QString &reports, const QString &masterKey);
    // Opens the top level with `params` (the levels below follow).
    void openTop(const QString &sql, const QVariantList &params);
    // Builds the right pane (task header, work-order and report pages) into
    // `place`, with the work-order and report levels' grids on the list pages.
    void buildRightPane(QWidget *place, const QString &workSql, const QString &reportSql);
    // Switches the state colours on the grids of these levels.
    void useStateColours(const QList<int> &levels);
    // Executor names of a bracketed id list, from the employees of the last search.
    QString executorNames(const QString &list) const;
    void loadEmployees();
    // The level of the task set (shown in the header).
    int m_taskLevel = 0;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct Level
    {
        ck::BrowseGrid *grid;
        ck::Query *query;
        QString sql;
        QString key;
        Entry entry;
        QString masterKey;
        QString detailField;
        QVariant lastKey;
    };
    void declareCalcFields(ck::Query &query, Entry entry);
    void requery(int level, bool force, bool cascade = true);
    void requeryPrintSets();
    void topScrolled();
    void showTaskHeader();
    void showWorkDetail();
    void showReportDetail();
    int navLevelIndex(int level) const;
    void setNavEnabled(int level, const NavEnabled &state);
    QList<Level> m_levels;
    QHash<qint64, QString> m_employees;
    QStringList m_typeTexts;
    QStringList m_unitTexts;
    bool m_colouring = false;
    bool m_frozen = false;
    bool m_splittersLoaded = false;
    bool m_requerying = false;
    QString m_printMasterKey;
    QString m_printWorkSql;
    QString m_printReportSql;
};

} // namespace tas
