/*
 * Describes a task count by group in one AnalysisSpec and leaves running it to TreeAnalysis. A
 * search goes through read, which takes the session's settings and returns a job; the job counts
 * on the connection it is given and returns rows and footers. The first chart is drawn from those
 * footers and the second from the loaded dataset, so neither counts again.
 */
#include "Tas400_01.h"

#include "AnalysisForms.h"
#include "TaskForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/report/ChartView.h"

VE_REGISTER_FORM(TTas400_01Form);

using namespace tas;
using Footer = ck::AnalysisColumn::Footer;

TTas400_01Form::TTas400_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("TAS400"), parent)
{
    setObjectName(QStringLiteral("Tas400_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.filter = categoryFilter();
    spec.groupingLabel = textId(3);
    // The order of these captions must follow the values of Grouping, because read casts the
    // chosen index straight to it.
    spec.groupings = ck::textIds(QStringLiteral("TAS40001"), 9, 3);
    spec.searchText = textId(4);
    spec.openText = textId(17);
    // read fills a row's values by position, so this order of name, total, finished and share must
    // match the one used there.
    spec.columns = {
        {.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(5), .width = 220, .size = 50},
        {.field = QStringLiteral("FTotal"), .textId = textId(6), .width = 90, .format = QStringLiteral("0"),
         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0")},
        {.field = QStringLiteral("FFinish"), .textId = textId(7), .width = 90, .format = QStringLiteral("0"),
         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0")},
        {.field = QStringLiteral("FPercent"), .type = ck::FieldType::Float, .textId = textId(8), .width = 90,
         .format = QStringLiteral("0.00%"), .footer = Footer::Figure, .footerFormat = QStringLiteral(",0.00%")},
    };
    // The grand totals: a tree's column sum would count each task once per level.
    spec.variables = {{QStringLiteral("FSum"), textId(12)},
                      {QStringLiteral("FSum1"), {}, QStringLiteral("FTotal")},
                      {QStringLiteral("FSum2"), {}, QStringLiteral("FFinish")},
                      {QStringLiteral("FSum3"), {}, QStringLiteral("FPercent")}};
    // The outer call takes the session's settings and the inner job does the counting. The job
    // captures s and session by value: s is only a reference here, and the job may run after this
    // call has returned.
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        // The chosen category and those below it are read with the figures,
        // on the connection that counts them.
        const CountSettings session = CountSettings::fromSession(s.filter);
        return [s, session](ck::Connection &c) {
            const CountSettings settings = session.withCategoriesFrom(c);
            const TaskCountResult r = countTasks(c, Grouping(s.grouping), s.from, s.to, settings);
            ck::AnalysisResult out;
            for (const TaskCountRow &row : r.rows)
                out.rows.append({row.id, row.parent, {row.name, row.total, row.finished, row.percent}});
            // The footers are keyed by column name. The share comes from the grand figures, not
            // from an average of the rows: 3 of 4 and 0 of 6 make 3 of 10, or 30 percent, where
            // averaging 75 and 0 would show 37.5.
            out.footers = {{QStringLiteral("FTotal"), r.grandTotal},
                           {QStringLiteral("FFinish"), r.grandFinished},
                           {QStringLiteral("FPercent"), ck::analysis::percent(r.grandFinished, r.grandTotal)}};
            return out;
        };
    };
    spec.charts = {
        {"DBChart1", true, 1, textId(13), false,
         [this](ck::ChartView &chart) {
             // One group of bars with two series of a single value each, so the grand total and
             // its finished part stand side by side.
             chart.showBars({textOf(13)}, {{textOf(6), Qt::red, {footer(QStringLiteral("FTotal"))}},
                                         {textOf(7), Qt::green, {footer(QStringLiteral("FFinish"))}}});
         }},
        // The current row and its siblings; a flat grouping makes each row
        // its own parent: the current row alone.
        {"DBChart2", true, 2, textId(14), true,
         [this](ck::ChartView &chart) {
             ck::drawSiblingBars(chart, ADODataSet1, shared::tasksSeries(), shared::finishedSeries());
         }},
    };
    spec.drill = countedTasksDrill(*this, true);
    // The spec is moved away here, so every part of it must be set before this call.
    describe(std::move(spec));
}

TTas400_01Form::~TTas400_01Form() = default;
