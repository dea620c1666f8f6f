/*
 * Builds the yearly analysis of served customers by describing it to the base class: columns,
 * reading job, chart and drill-down go into one AnalysisSpec, which describe() takes at the end.
 * The read lambda turns the selected year into a job that fills rows and footers. The chart draws
 * from those footers and not from the rows, so the FTotal field names have to agree in columns,
 * footers and chart.
 */
#include "Tas450_01.h"

#include "AnalysisForms.h"
#include "TaskForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/report/ChartView.h"

VE_REGISTER_FORM(TTas450_01Form);

using namespace tas;

TTas450_01Form::TTas450_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("TAS450"), parent)
{
    setObjectName(QStringLiteral("Tas450_01Form"));
    ck::AnalysisSpec spec;
    spec.period = ck::AnalysisPeriod::Year;
    spec.periodLabel = textId(2);
    spec.years = &countedTaskYears;
    spec.searchText = textId(4);
    spec.openText = textId(21);
    spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(6), .width = 208, .size = 50}};
    // Month m takes heading text 6 + m: January uses 7, and the wider thirteenth column, which the
    // chart leaves out, uses 19.
    for (int m = 1; m <= 13; ++m)
        spec.columns.append({.field = monthField(QStringLiteral("FTotal"), m), .textId = textId(6 + m), .width = m == 13 ? 70 : 50,
                             .format = QStringLiteral("0"), .footer = ck::AnalysisColumn::Footer::Figure,
                             .footerFormat = QStringLiteral(",0")});
    spec.bands = [this] { return monthTotalBands({QStringLiteral("FName")}, textId(24), textId(25)); };
    spec.variables = {{QStringLiteral("FSum"), textId(20)}};
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        // The settings are read before the job is made; the job then works on its own copies of
        // them and of the selection.
        const CountSettings settings = CountSettings::fromSession(QVariant());
        return [s, settings](ck::Connection &c) {
            const ServedCustomersResult r = servedCustomers(c, s.year, settings);
            ck::AnalysisResult out;
            for (const ck::analysis::TreeFigures &f : r.rows)
                out.rows.append(ck::countRow(f, 13));
            for (int m = 1; m <= 13; ++m)
                out.footers.insert(monthField(QStringLiteral("FTotal"), m), r.totals[m]);
            return out;
        };
    };
    // The months that have served customers, with their average.
    spec.charts = {{"DBChart1", true, 1, QString(), false, [this](ck::ChartView &chart) {
                        QStringList labels;
                        QList<double> values;
                        const QStringList months = ck::monthLabels();
                        for (int m = 1; m <= 12; ++m) {
                            const double served = footer(monthField(QStringLiteral("FTotal"), m));
                            // A skipped month drops its label and its value together, which keeps
                            // the two lists aligned: with 4, 0 and 6 customers the chart gets
                            // January and March.
                            if (served == 0)
                                continue;
                            labels << months.value(m - 1);
                            values << served;
                        }
                        chart.showLines(labels, {{textOf(22), Qt::red, values}}, ck::ChartMarks::Value, textOf(23), Qt::green);
                    }}};
    spec.drill = countedTasksDrill(*this, false);
    describe(std::move(spec));
}

TTas450_01Form::~TTas450_01Form() = default;
