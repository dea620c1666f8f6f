// What several task analyses share, here and in the customer analyses of
// QrTAS: the month bands, the months grid (projects per month, installations
// per month) and the completion time tree (tasks, work orders). A form
// derives from the common base and adds what is its own: its program code,
// where its figures come from and where its rows drill down to.
#pragma once

#include "AnalysisDrill.h"
#include "TaskAnalysis.h"
#include "TaskForms.h"

#include "corekit/analysis/AnalysisForm.h"

#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/Bas200_Tree.h"
#include "corekit/ui/DateEdit.h"

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class ChartView;
}

namespace tas {

// The three bands of a months analysis: `left` fixed at the left without a
// caption, "FTotal1".."FTotal12" under the text `monthsId`, "FTotal" (the
// year) under `yearId`.
QList<ck::GridBand> monthTotalBands(const QStringList &left, const QString &monthsId, const QString &yearId);

// Captions the forms were designed with and keep in every language: the
// category label of the task count analyses, the series of the category
// chart, and the series of the months charts.
namespace fixed {
inline QString categoryLabel() { return QStringLiteral("类别"); }
inline QString tasksSeries() { return QStringLiteral("服务总数"); }
inline QString finishedSeries() { return QStringLiteral("已完成数"); }
inline QString installedSeries() { return QStringLiteral("裝機總數"); }
inline QString averageSeries() { return QStringLiteral("平均裝機數"); }
} // namespace fixed

// A grid of groups (FCode, FName) with the months FTotal1..FTotal12 and the
// year FTotal of one year, summed in the footers, a line chart of the
// year's months with their average, and a drill-down per row. Text ids are
// the program code's ("<code>01001" caption ... "<code>01028" year band).
class MonthGridAnalysis : public ck::TBas200_11Form
{
    Q_OBJECT

public:
    ~MonthGridAnalysis() override;

    QLabel *lblYear;
    QComboBox *cbYear;
    QLabel *lblType;
    QComboBox *cbType;
    QPushButton *sbSearch;
    QAction *ActOpen;
    ck::ChartView *DBChart1;

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void dxDBGrid1DblClick() override;

    void sbSearchClick();
    // Opens the list behind the current row; nothing on an empty result.
    virtual void ActOpenExecute() = 0;
    void ActPrintExecute();

protected:
    struct Source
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
    MonthGridAnalysis(const QString &programCode, Source source, QWidget *parent);

    // The text id "<code>01" + three digits of `n`.
    QString textId(int n) const;

    // Conditions of a drill-down: the shown year on a date field; the
    // current row's group, by its code (FCode) or its name (FName).
    void filterYear(DrillDown &list, const QString &field) const
    {
        list.filterRange(field, QStringLiteral("%1-01-01").arg(m_year), QStringLiteral("%1-12-31").arg(m_year));
    }
    void filterGroup(DrillDown &list, const QString &field, bool byCode) const
    {
        list.filter(field, byCode ? ck::MatchCodeEqual : ck::MatchNameEqual,
                    ADODataSet1.value(byCode ? QStringLiteral("FCode") : QStringLiteral("FName")).toString());
    }

    int m_year = 0;        // the year of the shown result
    int m_grouping = 0;    // its grouping box index

private:
    QString m_code;
    Source m_source;
};

// The finished tasks of a range of finishing dates per category (rolled up
// the tree) in six duration buckets of days, weeks or months, with a chart
// of the buckets of the whole result and one of the current row. Counting
// the tasks or their work orders is the form's choice; the captions are
// TAS430's but the form caption ("<code>01001").
class CompletionAnalysis : public ck::TBas200_12Form
{
    Q_OBJECT

public:
    ~CompletionAnalysis() override;

    QLabel *lblDate;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    QLabel *lblType;
    QComboBox *cbType;
    QPushButton *sbSearch;
    QAction *ActOpen;
    ck::ChartView *DBChart1;
    ck::ChartView *DBChart2;

    // Buckets 0..5 and their sum 6, over the counted rows once each.
    std::array<double, 7> FTotals{};

    void SetInterface() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void ADODataSet1AfterScroll() override;
    void dxDBTreeList1DblClick() override;

    void sbSearchClick();
    // Opens the list behind the current row; nothing on an empty result.
    virtual void ActOpenExecute() = 0;
    void ActPrintExecute();

    // Caption of bucket column 1..6 with the unit word of the chosen unit.
    QString bucketCaption(int bucket) const;

protected:
    CompletionAnalysis(const QString &programCode, CompletionSource source, QWidget *parent);

    QDate m_from;    // the range of the shown result
    QDate m_to;

private:
    QString m_code;
    CompletionSource m_source;
    bool m_filling = false;
};

} // namespace tas
