/*
 * Sets up a year analysis in which columns, bands, report variables, row values and footers all
 * follow one layout: the name, then three figures for each of months 1 to 12, then three for the
 * year as month 13. The constructor builds that layout in one loop, and the read job fills it by
 * position for rows and by field name for footers. The two must stay in step. The job also leaves
 * two series in the result, which the chart picks up from there.
 */
#include "Ser410_01.h"

#include "SerAnalysisForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/report/ChartView.h"

VE_REGISTER_FORM(TSer410_01Form);

using namespace ser;
using Footer = ck::AnalysisColumn::Footer;

namespace {

// "FTotal1".."FTotal12" for the months, "FTotal" for 13 (the year).
QString callMonthField(const char *prefix, int month)
{
    return QLatin1String(prefix) + (month == 13 ? QString() : QString::number(month));
}

// A month's three columns: calls received, finished, the finished share.
const struct
{
    // callMonthField() completes this to a field name; the read job spells out the same prefixes
    // for the footers, so a change here is needed there too.
    const char *prefix;
    ck::FieldType type;
    int textId;
    const char *format;
    const char *footerFormat;
} kCallMonthColumns[] = {{"FTotal", ck::FieldType::Integer, 6, "0", ",0.00"},
                         {"FFinish", ck::FieldType::Integer, 7, "0", ",0.00"},
                         {"FPercent", ck::FieldType::Float, 8, "0.00%", ",0.00%"}};

} // namespace

TSer410_01Form::TSer410_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("SER410"), parent)
{
    setObjectName(QStringLiteral("Ser410_01Form"));
    ck::AnalysisSpec spec;
    spec.period = ck::AnalysisPeriod::Year;
    spec.periodLabel = textId(2);
    spec.years = &callYears;
    spec.groupingLabel = textId(3);
    spec.groupings = ck::textIds(QStringLiteral("SER41001"), 9, 4);
    spec.searchText = textId(4);
    spec.openText = textId(29);
    spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(5), .width = 208, .size = 50}};
    // The name fixed at the left, a band per month with its three columns,
    // the year's band last.
    QList<ck::GridBand> bands{{QString(), {QStringLiteral("FName")}, true}};
    spec.variables = {{QStringLiteral("FSum"), QStringLiteral("TAS41001029")}, {QStringLiteral("FMonth"), textId(25)}};
    for (int m = 1; m <= 13; ++m) {
        QStringList fields;
        for (const auto &c : kCallMonthColumns) {
            // Appended before it is used: the column takes its name from the end of the list and
            // the variable its letter from the list's length. For month 3 the second pass adds
            // FFinish3, the size is 2, and the variable becomes FSum3B.
            fields << callMonthField(c.prefix, m);
            spec.columns.append({.field = fields.last(), .type = c.type, .textId = textId(c.textId), .width = 70,
                                 .format = QLatin1String(c.format), .footer = Footer::Figure,
                                 .footerFormat = QLatin1String(c.footerFormat)});
            // FSum<m>A received, B finished, C share; 13 the year.
            spec.variables.append({QStringLiteral("FSum%1%2").arg(m).arg(QChar('A' + int(fields.size()) - 1)), {}, fields.last()});
        }
        // Months 1 to 12 use texts 13 to 24, the year text 25.
        bands.append({textId(m == 13 ? 25 : 12 + m), fields});
        if (m <= 12)
            spec.variables.append({QStringLiteral("FMonth%1").arg(m), textId(12 + m)});
    }
    spec.bands = [bands] { return bands; };
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        const QStringList types = callTypeNames();
        return [s, types](ck::Connection &c) {
            const MonthlyCallResult r = monthlyCallCounts(c, kMonthGroupings[s.grouping], s.year, types);
            ck::AnalysisResult out;
            for (const MonthlyCallRow &row : r.rows) {
                // Values go by position, in the order the columns were appended: one name and 13
                // times 3 figures make 40.
                QVariantList values{row.name};
                for (int m = 1; m <= 13; ++m)
                    values << row.total[m] << row.finished[m] << row.percent(m);
                out.rows.append({row.id, row.parent, values});
            }
            for (int m = 1; m <= 13; ++m) {
                out.footers.insert(callMonthField("FTotal", m), r.monthTotal[m]);
                out.footers.insert(callMonthField("FFinish", m), r.monthFinished[m]);
                out.footers.insert(callMonthField("FPercent", m), ck::analysis::percent(r.monthFinished[m], r.monthTotal[m]));
            }
            // Element 0 is skipped because months count from 1; otherwise each figure would stand
            // one month too late.
            out.chartFigures = {QList<double>(r.chartTotal.begin() + 1, r.chartTotal.end()),
                                QList<double>(r.chartFinished.begin() + 1, r.chartFinished.end())};
            return out;
        };
    };
    // The series are looked up when the chart is drawn; value() gives an empty list if there are
    // no figures.
    spec.charts = {{"DBChart1", true, 1, textId(26), false, [this](ck::ChartView &chart) {
                        chart.showLines(ck::monthLabels(), {{textOf(27), Qt::red, result().chartFigures.value(0)},
                                                 {textOf(28), Qt::green, result().chartFigures.value(1)}});
                    }}};
    describe(std::move(spec));
}

TSer410_01Form::~TSer410_01Form() = default;
