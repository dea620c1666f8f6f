// What several task analyses share, here and in the customer analyses of
// QrTAS: the category filter box, the drill-down into the counted tasks, the
// month bands, and the descriptions of the months grid (projects per month,
// installations per month) and of the completion time tree (tasks, work
// orders). A form takes a shared description and adds its own drill-down.
#pragma once

#include "TaskAnalysis.h"
#include "TaskForms.h"

#include "corekit/analysis/AnalysisForm.h"
#include "corekit/analysis/DrillDown.h"

#include <functional>

class QComboBox;

namespace tas {

// Captions several analyses share: the category label of the task count
// analyses, the series of the category chart, and the series of the months
// charts.
namespace shared {
inline QString categoryLabel() { return text(QStringLiteral("TAS40001018")); }
inline QString tasksSeries() { return text(QStringLiteral("TAS40001019")); }
inline QString finishedSeries() { return text(QStringLiteral("TAS40001020")); }
inline QString installedSeries() { return text(QStringLiteral("TAS42501029")); }
inline QString averageSeries() { return text(QStringLiteral("TAS42501030")); }
} // namespace shared

// The finished states of the session as one filter value ("3 or 5").
inline QString finishedStatesFilter()
{
    QStringList states;
    for (int s : CountSettings::fromSession(db(), QVariant()).finishedStates)
        states << QString::number(s);
    return states.join(QStringLiteral(" or "));
}

// "FTotal1".."FTotal12" for the months 1..12, "FTotal" for 13 (the year);
// the same with another prefix.
QString monthField(const QString &prefix, int month);

// The three bands of a months analysis: `left` fixed at the left without a
// caption, "FTotal1".."FTotal12" under the text `monthsId`, "FTotal" (the
// year) under `yearId`.
QList<ck::GridBand> monthTotalBands(const QStringList &left, const QString &monthsId, const QString &yearId);

// The category box of the task analyses: all categories, then each; the
// figures take the chosen category and those below it.
ck::AnalysisFilter categoryFilter();

// The years of the tasks' counting dates (the session's AByTotal), with
// `current`: a year box of the task analyses.
QList<int> countedTaskYears(ck::Connection &db, int current);

// The drill-down of a task count analysis into the tasks its current row
// counts in its total: the task list over the shown range on the session's
// AByTotal column, then the row's category (with those below it; FNo), item
// class (FName) or customer (FNo) by the shown grouping (`byGrouping`; else
// always the category), and the shown category filter.
ck::AnalysisDrill countedTasksDrill(const ck::TreeAnalysis &form, bool byGrouping);

// A months grid of one year: groups (FCode, FName) with the months
// FTotal1..FTotal12 and the year FTotal, summed in the footers, and a line
// chart of the year's months with their average. Text ids are the program
// code's ("<code>01002" the year's label ... "<code>01028" the year band).
struct MonthGridSource
{
    // The years offered, `current` among them.
    std::function<QList<int>(ck::Connection &db, int current)> years;
    // The rows of a grouping (the index of the grouping box) and year.
    std::function<QList<ProjectMonthRow>(ck::Connection &db, int grouping, int year)> rows;
    // (month, count) of the whole year for the chart.
    std::function<QList<std::pair<int, int>>(ck::Connection &db, int year)> chart;
    // The chart's marks on the counts.
    bool valueMarks = false;
};
ck::AnalysisSpec monthGridAnalysis(const ck::GridAnalysis &form, const MonthGridSource &source);

// The finished tasks of a range of finishing dates per category (rolled up
// the tree) in six duration buckets of days, weeks or months (the grouping
// box), with a chart of the buckets of the whole result and one of the
// current row. The captions are TAS430's.
ck::AnalysisSpec completionAnalysis(const ck::TreeAnalysis &form, CompletionSource source);

// The drill-down conditions of a months grid's row: the shown year on a date
// field; the row's group, by its code (FCode) or its name (FName).
inline void filterYear(ck::DrillDown &list, const QString &field, int year)
{
    list.filterRange(field, QStringLiteral("%1-01-01").arg(year), QStringLiteral("%1-12-31").arg(year));
}
inline void filterGroup(ck::DrillDown &list, const QString &field, bool byCode, const ck::DataSet &row)
{
    list.filter(field, byCode ? ck::MatchCodeEqual : ck::MatchNameEqual,
                row.value(byCode ? QStringLiteral("FCode") : QStringLiteral("FName")).toString());
}

} // namespace tas
