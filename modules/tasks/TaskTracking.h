// The task tracking views on CoreKit's tracking frame: the levels projects >
// tasks > work orders > progress reports; navigator sets on the top set, the
// work orders and the reports; the filter dialog on the top set; the
// current-task header and the detail pages of a work order and a report,
// state colours, value texts of the code columns, viewing in the entry
// dialogs, and printing of the top set's current row with the levels below
// it as detail bands.
#pragma once

#include "TaskForms.h"
#include "TaskQueries.h"

#include "corekit/data/Query.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/TrackingFrame.h"

#include <QtCore/QHash>
#include <QtGui/QColor>

#include <optional>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;

namespace tas {

using ck::NavEnabled;
using ck::navigatorState;
using ck::NavMove;
using ck::trackingRowColour;

// The columns of the levels the two views share (their statements are in
// TaskQueries).
QList<ck::GridColumn> trackedTaskColumns();
QList<ck::GridColumn> trackedWorkOrderColumns();
QList<ck::GridColumn> trackedReportColumns();

class TrackingForm : public ck::TrackingFrame
{
    Q_OBJECT

public:
    TrackingForm(const QString &programCode, QWidget *parent);
    ~TrackingForm() override;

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

    // Prints the top set's current row with the levels below it as detail
    // bands (the template FReportFile; a level the template lacks gets a
    // band of the level's columns). Needs the fourth right.
    void ActPrintExecute() override;
    void SetInterface() override;
    // Besides the base's variables, a text id answers with its text, so
    // built-in templates print their captions in the user's language.
    void ReportGetValue(const QString &name, QVariant &value) override;
    // The values the filter dialog offers for `field`.
    virtual void FilterDialogSelectField(const QString &field, QStringList &values) = 0;
    void FilterDialogSelectField(int level, const QString &field, QStringList &values) override;

protected:
    enum class Entry { Project, Task, WorkOrder, Report };
    // Adds a level below the last (see ck::TrackingFrame::addLevel) whose
    // records open in `entry`'s dialog.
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
    void levelChanged(int level) override;
    void openRecord(int level, const QString &key) override;
    void done(int result) override;

private:
    void declareCalcFields(ck::Query &query, Entry entry);
    void requeryPrintSets();
    void showTaskHeader();
    void showWorkDetail();
    void showReportDetail();
    QList<Entry> m_entries;
    QHash<qint64, QString> m_employees;
    QStringList m_typeTexts;
    QStringList m_unitTexts;
    QString m_printMasterKey;
    QString m_printWorkSql;
    QString m_printReportSql;
};

} // namespace tas
