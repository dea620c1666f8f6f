// The base of the analyses of every module. An analysis describes itself in
// an AnalysisSpec: its selection panel (a date range or a year, a filter box,
// the groupings with their text ids), its result columns with their
// footers, bands, charts and report variables, how its figures are read,
// and the list its drill-down opens with how the row narrows it. The base
// builds the screen from it, runs the search (its figures read in the
// background on a connection of their own), shows the result on the tree
// or grid of its view, answers the report's variables, drills down and
// prints the result with its charts. A form whose print differs overrides
// the hook (PrintEvent).
//
//     TTas440_01Form::TTas440_01Form(QWidget *parent) : ck::TreeAnalysis("TAS440", parent)
//     {
//         ck::AnalysisSpec spec;
//         spec.periodLabel = "TAS44001002";
//         spec.columns = {{.field = "FName", .type = ck::FieldType::String, .textId = "TAS44001006"}};
//         spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob { ... };
//         describe(std::move(spec));
//     }
#pragma once

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/analysis/AnalysisRules.h"
#include "corekit/base/DbTypes.h"
#include "corekit/core/AppStatus.h"
#include "corekit/data/RowSegment.h"
#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/Bas200_Tree.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {

class BackgroundReader;
class ChartView;
class Connection;
class DataSet;
class DateEdit;
class DrillDown;

// The start of a search over a date range: the range check with its
// messages and focus, then the hourglass and a cleared filter dialog.
// Empty when the range was refused.
std::optional<WaitCursor> beginRangeSearch(DateEdit *from, DateEdit *to);

// "TAS40001009", "TAS40001010", ...: `count` text ids from `prefix` + the
// three digits of `first` on.
QStringList textIds(const QString &prefix, int first, int count);

// A chart of an analysis, named as the form's other parts refer to it.
ChartView *makeChart(QWidget *form, const char *name, bool legend);

// Bars of the current row of a tree analysis's `data` and its siblings
// (the rows under the same parent; in a flat list, where each row is its own
// parent, the current row alone): `totalField` in red under `totalSeries`,
// `finishField` in green under `finishSeries`, labelled by FName.
void drawSiblingBars(ChartView &chart, const DataSet &data, const QString &totalSeries, const QString &finishSeries,
                     const QString &totalField = QStringLiteral("FTotal"),
                     const QString &finishField = QStringLiteral("FFinish"));

// Prints an analysis: with the print right (the fourth) and a result, `data`
// with the form's template and `charts` as pictures, the form answering the
// template's variables; the data set of a tree form prints in the order of
// its tree. For forms of their own shape; the base below prints so too.
void printAnalysisForm(TBas100_01Form &form, DataSet &data, const QList<PrintedChart> &charts);

// None: figures of the present state (stock on hand), no period panel.
enum class AnalysisPeriod { Range, Year, None };

// What the selection panel held at the search whose result is shown.
struct AnalysisSelection
{
    QDate from;         // the range; for a year its first and last day
    QDate to;
    int year = 0;       // a year panel's year
    int grouping = 0;   // the grouping box's index, 0 without one
    QVariant filter;    // the key of the filter box's choice, invalid for all
};

// One column of the result: a field of ADODataSet1 and its column on the
// tree or grid. Numbers are right-aligned.
struct AnalysisColumn
{
    enum class Footer {
        None,
        Figure,    // the result's figure for the field (AnalysisResult::footers)
        Sum,       // grids: over the rows shown
        Average,
    };

    QString field;
    FieldType type = FieldType::Integer;
    QString textId;                    // the caption's text id; or, when empty,
    std::function<QString()> label;    // the caption, asked when a result is shown
    int width = 80;
    QString format;                    // number format of the column and the field
    Footer footer = Footer::None;
    QString footerFormat;
    int size = 0;                      // text length of a string field
};

// One row of a result: its values in column order; id and parent place it in
// the tree (a tree's group, or the hidden key of a keyed grid); `key` is what
// its drill-down needs that no column shows.
struct AnalysisRow
{
    qint64 id = 0;
    qint64 parent = 0;
    QVariantList values;
    QVariant key;
};

// A group of a counting tree as a row: its name, then the first `count` of
// its figures as whole counts (0 where it has fewer).
AnalysisRow countRow(const analysis::TreeFigures &group, int count);

// The figures of one search.
struct AnalysisResult
{
    QList<AnalysisRow> rows;
    QHash<QString, double> footers;     // per field with a Figure footer
    // A Figure footer shown as this text instead (amounts of several
    // currencies, which no single number can total).
    QHash<QString, QString> footerTexts;
    QList<AnalysisColumn> columns;      // columns only the figures know, after the described ones
    QList<QList<double>> chartFigures;  // further figures the charts draw, as the analysis arranges them
    QStringList chartLabels;            // and the captions they label points with
    // A long result's rows as the data set keeps them, in place of `rows`:
    // filled by the job (no list of values per row, nothing converted on
    // the screen's thread), made by treeTable() over the same columns.
    std::unique_ptr<RowSegment> table;
};

// An empty AnalysisResult::table of a tree analysis over `columns` (the
// described ones, then the figures' own): FNo, the first column, FParent,
// the others, room for `reserve` rows.
std::unique_ptr<RowSegment> treeTable(const QList<AnalysisColumn> &columns, qsizetype reserve = 0);

// Reads the figures of one search. The reader runs on the screen's thread
// with the selection (it may read the session there) and returns the job;
// the job runs on the connection it is given and touches nothing else: the
// base runs it on a worker's connection of its own (committed data) while
// the screen stays usable.
using AnalysisJob = std::function<AnalysisResult(Connection &db)>;
using AnalysisReader = std::function<AnalysisJob(const AnalysisSelection &selection)>;

// A chart below the result, drawn after each search from what the form
// shows, and, following the row, whenever the current row moves.
struct AnalysisChart
{
    const char *name;            // "DBChart1"
    bool legend = true;
    int stretch = 1;             // its share of the panel's width
    QString titleId;
    bool followsRow = false;
    std::function<void(ChartView &chart)> draw;
    // Drawn only when the chart shows, is printed or asked for its marks
    // (the draw reads the result alone, not the current row).
    bool waits = false;
};

// A report variable: the text of `textId`, or the footer of `footerOf`
// (in `format` when it differs from the footer's).
struct AnalysisVariable
{
    QString name;
    QString textId;
    QString footerOf;
    QString format;
};

// The box of the selection panel that narrows the figures (cbClass).
struct AnalysisFilter
{
    std::function<QString()> label;
    std::function<void(QComboBox *box)> fill;               // fills it again, keeping the choice
    std::function<QVariant(const QComboBox *box)> value;   // the choice's key, invalid for all
};

// The drill-down behind the current row (a double click, Open): the list
// registered as `listClass` (a ck::DrivenList), given the shown range on the
// column `rangeColumn` names (asked each time; none: the list keeps its
// own), the selections `select` sets before it searches, and the conditions
// of the filter dialog that `filter` adds after; then shown.
struct AnalysisDrill
{
    QString listClass;
    std::function<QString()> rangeColumn;
    std::function<void(DrillDown &list)> select;
    std::function<void(DrillDown &list)> filter;
};

struct AnalysisSpec
{
    AnalysisPeriod period = AnalysisPeriod::Range;
    QString periodLabel;                                          // text id
    std::function<QList<int>(Connection &db, int current)> years; // a year panel's years
    std::optional<AnalysisFilter> filter;
    QString groupingLabel;                                        // text id
    QStringList groupings;                                        // text ids; none: no grouping box
    QString searchText;                                           // text ids of the button and the open action
    QString openText;
    QList<AnalysisColumn> columns;
    bool keyed = true;    // a grid's rows carry the hidden key FNo (a tree's always do, with FParent)
    std::function<QList<GridBand>()> bands;
    QList<AnalysisChart> charts;
    QList<AnalysisVariable> variables;
    AnalysisReader read;
    std::optional<AnalysisDrill> drill;
    // After each search's result is shown (data of the form's own that
    // follows the result).
    std::function<void()> shown;
};

// The base on a view: TBas200_12Form (a tree) or TBas200_11Form (a grid).
// Controls of the selection panel an analysis does not have stay null.
template <class View>
class AnalysisForm : public View
{
public:
    ~AnalysisForm() override;

    QLabel *lblDate = nullptr;
    DateEdit *edtFromDate = nullptr;
    DateEdit *edtToDate = nullptr;
    QLabel *lblYear = nullptr;
    QComboBox *cbYear = nullptr;
    QLabel *lblClass = nullptr;
    QComboBox *cbClass = nullptr;
    QLabel *lblType = nullptr;
    QComboBox *cbType = nullptr;
    QPushButton *sbSearch = nullptr;
    QAction *ActOpen = nullptr;

    void SetInterface() override;
    // Searches again.
    void RefreshEvent() override;
    // The selection panel's variables ("ADate", "AFromDate", "AToDate" or
    // "AYear", "AYearValue"; "AType", "ATypeValue"), the described ones, and
    // each field but the keys with its caption.
    void ReportGetValue(const QString &name, QVariant &value) override;
    // A double click drills down.
    void BrowseEvent() override;
    // With charts: the result with its template and the charts as pictures
    // (one chart "<code>.png", two "<code>A.png", "<code>B.png", in
    // "Picture2", "Picture3"); without, as a list prints.
    void PrintEvent() override;

    // Checks the selection, reads the figures in the background (the busy
    // mark; the screen stays usable) and shows them. A refused selection, a
    // read that fails (its DbError is thrown), or one that gave way to a new
    // search or to the form's closing keeps the result shown.
    void sbSearchClick();
    // Opens the list behind the current row (AnalysisSpec::drill); nothing
    // without a row, or on a year panel without a year.
    void ActOpenExecute();

    // The selection and the figures of the result shown.
    const AnalysisSelection &selection() const { return m_selection; }
    const AnalysisResult &result() const { return m_result; }
    double footer(const QString &field) const { return m_result.footers.value(field); }
    // The key of the current row's figures (AnalysisRow::key, found by its
    // id); invalid without a current row.
    QVariant rowKey() const;
    QString footerText(const QString &field) const;
    // The caption of a column as shown.
    QString columnLabel(const AnalysisColumn &column) const;
    // The analysis's own text id of `number`, "<code>01" + three digits, and
    // its text.
    QString textId(int number) const;
    QString textOf(int number) const;

protected:
    AnalysisForm(const QString &programCode, QWidget *parent);

    // A read still running ends with the form.
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

    // Builds the screen from `spec`, loads the captions and runs the first
    // search. The derived constructor's last call.
    void describe(AnalysisSpec spec);

private:
    QList<AnalysisColumn> shownColumns() const;
    // The text of a variable of the selection panel; empty when `name` is none.
    std::optional<QString> panelValue(const QString &name) const;
    void buildFields();
    void showColumns(const QList<AnalysisColumn> &columns);
    void applyBands();
    void drawCharts(bool rowCharts);
    // The one place the figures are read; empty when the read gave way.
    std::optional<AnalysisResult> readFigures(AnalysisJob job);

    AnalysisSpec m_spec;
    BackgroundReader *m_reader = nullptr;
    AnalysisSelection m_selection;
    AnalysisResult m_result;
    QList<ChartView *> m_charts;
    bool m_filling = false;
};

using TreeAnalysis = AnalysisForm<TBas200_12Form>;
using GridAnalysis = AnalysisForm<TBas200_11Form>;

extern template class AnalysisForm<TBas200_12Form>;
extern template class AnalysisForm<TBas200_11Form>;

} // namespace ck
