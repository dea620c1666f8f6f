/*
 * Describes an analysis of person-days that can be grouped in five ways, and hands the description
 * to the base class. The read job produces rows, keys and footers for the chosen grouping and date
 * range; the two charts and the drill-down later look at the current result and selection again.
 * The grouping number is cast to ResourceGrouping in each of these places, so they have to agree
 * on its meaning.
 */
#include "Tas460_01.h"

#include "AnalysisForms.h"
#include "TaskForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"
#include "corekit/report/ChartView.h"

VE_REGISTER_FORM(TTas460_01Form);

using namespace tas;
using Footer = ck::AnalysisColumn::Footer;

TTas460_01Form::TTas460_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("TAS460"), parent)
{
    setObjectName(QStringLiteral("Tas460_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.groupingLabel = textId(3);
    // The selected grouping is cast straight to ResourceGrouping, so the order of these texts has
    // to follow the values of that enum.
    spec.groupings = {textId(9), textId(10), textId(11), textId(15), textId(16)};
    spec.searchText = textId(4);
    spec.openText = textId(17);
    // Person-days have decimals; a number of tasks has none.
    const auto figure = [this](const char *field, int text, const char *format, const char *footerFormat) {
        return ck::AnalysisColumn{.field = QLatin1String(field), .type = ck::FieldType::Float, .textId = textId(text),
                                  .width = 90, .format = QLatin1String(format), .footer = Footer::Figure,
                                  .footerFormat = QLatin1String(footerFormat)};
    };
    spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(6), .width = 220, .size = 50},
                    figure("FQty", 13, ",0", ",0"), figure("FTotal", 7, ",0.00", ",0.00"),
                    figure("FAvg", 14, ",0.00", ",0.00"), figure("FPercent", 8, "0.00%", ",0.00%")};
    spec.variables = {{QStringLiteral("FSum"), textId(12)},
                      {QStringLiteral("FSum1"), {}, QStringLiteral("FTotal")},
                      {QStringLiteral("FSum2"), {}, QStringLiteral("FQty")},
                      {QStringLiteral("FSum3"), {}, QStringLiteral("FPercent"), QStringLiteral(",0.00")}};
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        // Read while the job is being prepared, so that the job itself needs nothing but its
        // copies and the connection it is given.
        const CountSettings settings = CountSettings::fromSession(QVariant());
        return [s, settings](ck::Connection &c) {
            const ResourceResult r = resourceUse(c, ResourceGrouping(s.grouping), s.from, s.to, settings);
            ck::AnalysisResult out;
            // The values stand in the order of spec.columns: name, tasks, days, average, share.
            // The charts read positions 0 and 2, so moving a column means changing them too. The
            // key is what the drill-down gets back from rowKey().
            for (const ResourceRow &row : r.rows)
                out.rows.append({row.id, row.parent, {row.name, row.quantity, row.total, row.average, row.percent}, row.key});
            // The average is taken from the totals, not from the row averages: 10 days for 1 task
            // and 10 days for 4 tasks give 20 / 5 = 4, where the mean of the rows would be 6.25.
            // With no tasks the divisor becomes 1, which avoids a division by zero.
            out.footers = {{QStringLiteral("FTotal"), r.totalDays},
                           {QStringLiteral("FQty"), r.totalTasks},
                           {QStringLiteral("FAvg"), r.totalDays / (r.totalTasks == 0 ? 1 : r.totalTasks)},
                           {QStringLiteral("FPercent"), r.totalDays == 0 ? 0.0 : 100.0}};
            return out;
        };
    };
    // Top categories on the right; sub-categories and flat groups on the left.
    const auto days = [this](bool top) {
        QStringList names;
        QList<double> totals;
        for (const ck::AnalysisRow &r : result().rows) {
            // The bracket is true just for root rows of the category grouping. A project row gives
            // false even with parent 0, so it lands in the chart with top == false, and the other
            // chart stays empty for flat groupings.
            if ((ResourceGrouping(selection().grouping) == ResourceGrouping::TaskClass && r.parent == 0) == top) {
                names << r.values.at(0).toString();
                // Bars show whole days: 12.6 is drawn as 13, while the grid keeps its two
                // decimals.
                totals << double(qRound64(r.values.at(2).toDouble()));
            }
        }
        return std::pair{names, totals};
    };
    // The chart lambda runs after this loop has ended, so it holds its own copies of top and days.
    for (const bool top : {false, true})
        spec.charts.append({top ? "DBChart2" : "DBChart1", false, 1, QString(), false, [this, days, top](ck::ChartView &chart) {
                                const auto [names, totals] = days(top);
                                chart.showBars(names, {{textOf(7), Qt::red, totals}});
                            }});
    spec.drill = {QStringLiteral("TTas510_01Form"), [] { return ck::session().AByFinish; },
                  [this](ck::DrillDown &list) {
                      // The task list accepts this column in driveSelect() and puts the category
                      // into its combo. Its search then covers the category and those below it, as
                      // the rolled up row does.
                      if (ResourceGrouping(selection().grouping) == ResourceGrouping::TaskClass)
                          list.select(QStringLiteral("T510_004"), ADODataSet1.value(QStringLiteral("FNo")));
                  },
                  [this](ck::DrillDown &list) {
                      // The finished tasks the analysis counted, in every grouping.
                      list.filter(QStringLiteral("T510_003"), ck::MatchCodeEqual, finishedStatesFilter());
                      const QString id = ADODataSet1.value(QStringLiteral("FNo")).toString();
                      // Each grouping identifies its row differently: customers and items by id,
                      // projects by the row key, item classes by their name.
                      switch (ResourceGrouping(selection().grouping)) {
                      case ResourceGrouping::TaskClass:
                          break;
                      case ResourceGrouping::Project:
                          // A project needs both conditions: T510_009 holds the text to match, and
                          // the type code in T510_008 keeps out tasks of another type that carry
                          // the same text.
                          list.filter(QStringLiteral("T510_008"), ck::MatchCodeEqual, QStringLiteral("2"));
                          list.filter(QStringLiteral("T510_009"), ck::MatchNameEqual, rowKey().toString());
                          break;
                      case ResourceGrouping::Customer:
                          list.filter(QStringLiteral("O150_001"), ck::MatchCodeEqual, id);
                          break;
                      case ResourceGrouping::ItemClass:
                          list.filter(QStringLiteral("I120_003"), ck::MatchNameEqual,
                                      ADODataSet1.value(QStringLiteral("FName")).toString());
                          break;
                      case ResourceGrouping::Item:
                          list.filter(QStringLiteral("T510_017"), ck::MatchCodeEqual, id);
                          break;
                      }
                  }};
    describe(std::move(spec));
}

TTas460_01Form::~TTas460_01Form() = default;
