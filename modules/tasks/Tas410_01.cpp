/*
 * Lays out a year's task counts as 13 bands of three columns, band 13 being the year, and fills
 * them from one monthly count. The constructor generates the columns, bands and report variables
 * in a single loop, and read later produces the values in the same order. Both sides build field
 * names with monthField, which ties columns and footers together. The line chart has its own
 * figures, computed in the same job and kept in the result.
 */
#include "Tas410_01.h"

#include "AnalysisForms.h"
#include "TaskForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/report/ChartView.h"

VE_REGISTER_FORM(TTas410_01Form);

using namespace tas;
using Footer = ck::AnalysisColumn::Footer;

namespace {

// The number of the caption of month band 1..12, 13 the year's.
int bandText(int month)
{
    // January gives 12, December 23 and the year 24.
    return month == 13 ? 24 : 11 + month;
}

// A month's three columns: tasks counted, finished, the finished share.
const struct
{
    // Joined with the month number by monthField to name the column. The order of the three
    // entries also fixes the letters A, B and C of the variables and the order in which read must
    // deliver the values.
    const char *prefix;
    ck::FieldType type;
    int textId;
    int width;
    const char *format;
    const char *footerFormat;
} kMonthColumns[] = {{"FTotal", ck::FieldType::Integer, 6, 70, "0", ",0"},
                     {"FFinish", ck::FieldType::Integer, 7, 70, "0", ",0"},
                     {"FPercent", ck::FieldType::Float, 8, 80, "0.00%", ",0.00%"}};

} // namespace

TTas410_01Form::TTas410_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("TAS410"), parent)
{
    setObjectName(QStringLiteral("Tas410_01Form"));
    ck::AnalysisSpec spec;
    spec.period = ck::AnalysisPeriod::Year;
    spec.periodLabel = textId(2);
    spec.years = &countedTaskYears;
    spec.filter = categoryFilter();
    spec.groupingLabel = textId(3);
    spec.groupings = ck::textIds(QStringLiteral("TAS41001"), 9, 3);
    spec.searchText = textId(4);
    spec.openText = textId(27);
    spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(5), .width = 208, .size = 50}};
    // The name fixed at the left, a band per month with its three columns,
    // the year's band at the end.
    QList<ck::GridBand> bands{{QString(), {QStringLiteral("FName")}, true}};
    spec.variables = {{QStringLiteral("FSum"), textId(29)}, {QStringLiteral("FMonth"), textId(bandText(13))}};
    // Thirteen passes of three columns add 39 to FName, 40 in all. Pass 13 is the year and is
    // treated like a month except for its caption variable.
    for (int m = 1; m <= 13; ++m) {
        QStringList fields;
        for (const auto &c : kMonthColumns) {
            // The name is appended first because the column and the variable both take it back
            // with fields.last(). The list's size then gives the letter: in month 2 the second
            // column makes it 2, hence B and FSum2B.
            fields << monthField(QLatin1String(c.prefix), m);
            spec.columns.append({.field = fields.last(), .type = c.type, .textId = textId(c.textId), .width = c.width,
                                 .format = QLatin1String(c.format), .footer = Footer::Figure,
                                 .footerFormat = QLatin1String(c.footerFormat)});
            // FSum<m>A total, B finished, C share.
            spec.variables.append({QStringLiteral("FSum%1%2").arg(m).arg(QChar('A' + int(fields.size()) - 1)), {}, fields.last()});
        }
        bands.append({textId(bandText(m)), fields});
        // The year's caption is left out here, as it is already set as FMonth before the loop.
        if (m <= 12)
            spec.variables.append({QStringLiteral("FMonth%1").arg(m), textId(bandText(m))});
    }
    // The bands are captured by value, since the local list is gone when the callback runs.
    spec.bands = [bands] { return bands; };
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        // The chosen category and those below it are read with the figures,
        // on the connection that counts them.
        const CountSettings session = CountSettings::fromSession(s.filter);
        // s and session are copied into the job, so it does not depend on the reference handed to
        // the outer call.
        return [s, session](ck::Connection &c) {
            const CountSettings settings = session.withCategoriesFrom(c);
            const MonthlyCountResult r = monthlyTaskCounts(c, Grouping(s.grouping), s.year, settings);
            ck::AnalysisResult out;
            for (const MonthlyCountRow &row : r.rows) {
                QVariantList values{row.name};
                // Values go by position behind the name: month 1 fills places 1 to 3, month 2
                // places 4 to 6 and the year places 37 to 39. The arrays are read from index 1, in
                // step with the month numbers.
                for (int m = 1; m <= 13; ++m)
                    values << qint64(row.total[m]) << qint64(row.finished[m]) << row.percent(m);
                out.rows.append({row.id, row.parent, values});
            }
            for (int m = 1; m <= 13; ++m) {
                out.footers.insert(monthField(QStringLiteral("FTotal"), m), r.monthTotal[m]);
                out.footers.insert(monthField(QStringLiteral("FFinish"), m), r.monthFinished[m]);
                out.footers.insert(monthField(QStringLiteral("FPercent"), m),
                                   ck::analysis::percent(r.monthFinished[m], r.monthTotal[m]));
            }
            const MonthlyChart chart = monthlyChart(c, s.year, settings);
            // The end of a range is exclusive, so begin() + 1 to begin() + 13 takes elements 1 to
            // 12: the twelve months that match the labels, without element 13.
            out.chartFigures = {QList<double>(chart.total.begin() + 1, chart.total.begin() + 13),
                                QList<double>(chart.finished.begin() + 1, chart.finished.begin() + 13)};
            return out;
        };
    };
    spec.charts = {{"DBChart1", true, 1, textId(26), false, [this](ck::ChartView &chart) {
                        // value() returns an empty list when the result has no figures yet, so the
                        // chart can be drawn before a search.
                        chart.showLines(ck::monthLabels(), {{textOf(6), Qt::red, result().chartFigures.value(0)},
                                                            {textOf(7), Qt::green, result().chartFigures.value(1)}});
                    }}};
    spec.drill = countedTasksDrill(*this, true);
    describe(std::move(spec));
}

TTas410_01Form::~TTas410_01Form() = default;
