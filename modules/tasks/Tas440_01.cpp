/*
 * Counts unfinished tasks by category in a grid whose columns are known only once a search has
 * run. read returns a job that creates a column per state, adds the total as the last one and
 * delivers rows and footers in that order. The band and chart callbacks then work from
 * result().columns instead of a fixed list. They recognise the total by the name in kTotal, which
 * must therefore differ from every state's field.
 */
#include "Tas440_01.h"

#include "AnalysisForms.h"
#include "TaskForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"
#include "corekit/report/ChartView.h"

VE_REGISTER_FORM(TTas440_01Form);

using namespace tas;

namespace {

const QString kTotal = QStringLiteral("FTotal");

} // namespace

TTas440_01Form::TTas440_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("TAS440"), parent)
{
    setObjectName(QStringLiteral("Tas440_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.searchText = textId(4);
    spec.openText = textId(8);
    spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(6), .width = 220, .size = 50}};
    spec.variables = {{QStringLiteral("FSum"), textId(5)}};
    // The states' columns ("F" + id) and the total come with the figures.
    const QString totalId = textId(7);
    spec.read = [totalId](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        // This form sets no category filter in its spec, so the settings are read with an empty
        // value in its place.
        const CountSettings settings = CountSettings::fromSession(QVariant());
        // The total's caption id is captured as a plain string, so the job needs no access to the
        // form.
        return [s, settings, totalId](ck::Connection &c) {
            const UnfinishedResult r = unfinishedTasks(c, s.from, s.to, settings);
            ck::AnalysisResult out;
            // A state's caption is its name from the data, not a numbered text, so it is given as
            // a label callback. The name is copied into it because r ends with the job while the
            // column lives on in the result.
            for (const TaskState &state : r.states)
                out.columns.append({.field = QStringLiteral("F%1").arg(state.id), .label = [name = state.name] { return name; },
                                    .width = 60, .format = QStringLiteral("0"),
                                    .footer = ck::AnalysisColumn::Footer::Figure, .footerFormat = QStringLiteral(",0")});
            out.columns.append({.field = kTotal, .textId = totalId, .format = QStringLiteral("0"),
                                .footer = ck::AnalysisColumn::Footer::Figure, .footerFormat = QStringLiteral(",0")});
            for (const ck::analysis::TreeFigures &f : r.rows)
                out.rows.append(ck::countRow(f, int(f.values.size())));
            // Columns and totals are paired by index, so r.totals must hold the states in column
            // order and the grand total last. With states 1 and 4 the columns are F1, F4 and
            // FTotal, and totals of 5, 3 and 8 go to them in turn. value() gives a default where a
            // total is missing.
            for (int i = 0; i < out.columns.size(); ++i)
                out.footers.insert(out.columns.at(i).field, r.totals.value(i));
            return out;
        };
    };
    // The name fixed at the left, the states, the total at the right.
    spec.bands = [this] {
        QStringList states;
        for (const ck::AnalysisColumn &c : result().columns)
            if (c.field != kTotal)
                states << c.field;
        QList<ck::GridBand> bands{{QString(), {QStringLiteral("FName")}, true}};
        // Before a result exists, or when there are no unfinished states, the middle band is left
        // out and name and total stand alone.
        if (!states.isEmpty())
            bands.append(ck::GridBand(QString(), states));
        bands.append(ck::GridBand(QString(), {kTotal}));
        return bands;
    };
    spec.charts = {{"DBChart1", false, 1, QString(), false,
                    [this](ck::ChartView &chart) {
                        QStringList names;
                        QList<double> totals;
                        // Reads records by number, which leaves the current row alone. Rows at all
                        // levels get a bar, so a parent's bar includes the tasks of the categories
                        // below it.
                        for (int r = 0; r < ADODataSet1.recordCount(); ++r) {
                            names << ADODataSet1.value(r, QStringLiteral("FName")).toString();
                            totals << ADODataSet1.value(r, kTotal).toDouble();
                        }
                        chart.showBars(names, {{textOf(7), Qt::red, totals}});
                    }},
                   {"DBChart2", true, 1, QString(), true, [this](ck::ChartView &chart) {
                        QStringList labels;
                        QList<double> values;
                        for (const ck::AnalysisColumn &c : result().columns) {
                            // The total would take half the pie: states of 5 and 3 with their
                            // total of 8 would make 8 of 16.
                            if (c.field == kTotal)
                                continue;
                            labels << columnLabel(c);
                            // Without a record number, value() reads the current row, whose states
                            // this chart shows.
                            values << ADODataSet1.value(c.field).toDouble();
                        }
                        chart.showPie(labels, values, ck::ChartMarks::LabelPercent);
                    }}};
    // The row's category is selected by its FNo. The closing true on the filter turns it round, so
    // the finished states are excluded instead of kept.
    spec.drill = {QStringLiteral("TTas510_01Form"), [] { return ck::session().AByTotal; },
                  [this](ck::DrillDown &list) {
                      list.select(QStringLiteral("T510_004"), ADODataSet1.value(QStringLiteral("FNo")));
                  },
                  // Leaves out every finished state by id, not only state 3 by its name.
                  [](ck::DrillDown &list) {
                      list.filter(QStringLiteral("T510_003"), ck::MatchCodeEqual, finishedStatesFilter(), true);
                  }};
    describe(std::move(spec));
}

TTas440_01Form::~TTas440_01Form() = default;
