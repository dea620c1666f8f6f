/*
 * Holds what the task analyses share: field names, the category choice, the drill-down to the task
 * list and two complete specifications, one for a months grid and one for completion times. The
 * specifications describe a form through callbacks that run later. Reading is split in two: a
 * selection is turned into a job that holds copies of its inputs, and the job fills rows, footers
 * or chart figures from the connection it is given. Captions, drill-downs and charts instead look
 * at the live form, so the form must outlive them.
 */
#include "AnalysisForms.h"

#include "TaskForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/ChartView.h"

#include <QtWidgets/QComboBox>

namespace tas {

namespace {

using Footer = ck::AnalysisColumn::Footer;

} // namespace

// Month 13 is the year and gets the bare prefix: with FTotal, 3 gives FTotal3 and 13 gives FTotal.
// Columns, bands, footers and charts must agree on these names.
QString monthField(const QString &prefix, int month)
{
    return month == 13 ? prefix : prefix + QString::number(month);
}

QList<ck::GridBand> monthTotalBands(const QStringList &left, const QString &monthsId, const QString &yearId)
{
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << monthField(QStringLiteral("FTotal"), m);
    // The first band has no caption, and its flag goes with the columns that stay at the left.
    return {{QString(), left, true}, {monthsId, months}, {yearId, {QStringLiteral("FTotal")}}};
}

ck::AnalysisFilter categoryFilter()
{
    return {&shared::categoryLabel,
            [](QComboBox *box) {
                // Refilling replaces the entries, so the choice is remembered by id and restored
                // afterwards.
                const QVariant current = comboId(box);
                fillCombo(box, QStringLiteral("select T100_001,T100_002 from TAS100 order by T100_003,T100_001"),
                          text(QStringLiteral("TAS40001015")));
                if (current.isValid())
                    selectComboId(box, current);
                // Nothing was chosen before, or the chosen category is gone, so the first entry is
                // taken.
                if (box->currentIndex() < 0)
                    box->setCurrentIndex(0);
            },
            &comboId};
}

QList<int> countedTaskYears(ck::Connection &db, int current)
{
    return taskYears(db, ck::session().AByTotal, current);
}

// The callbacks read the form and the session when they are called, so they see the row, grouping
// and date column of that moment. Without byGrouping every row is taken for a task category.
ck::AnalysisDrill countedTasksDrill(const ck::TreeAnalysis &form, bool byGrouping)
{
    const auto grouping = [&form, byGrouping] {
        return byGrouping ? Grouping(form.selection().grouping) : Grouping::TaskClass;
    };
    const auto id = [&form] { return form.ADODataSet1.value(QStringLiteral("FNo")).toLongLong(); };
    return {QStringLiteral("TTas510_01Form"), [] { return ck::session().AByTotal; },
            [&form, grouping, id](ck::DrillDown &list) {
                // The row of a category holds its own tasks and those of
                // every category below it, which is what the list selects
                // for a category; otherwise the analysis's category choice
                // narrows the counts, and the list narrows the same way.
                if (grouping() == Grouping::TaskClass)
                    list.select(QStringLiteral("T510_004"), id());
                else if (form.selection().filter.isValid())
                    list.select(QStringLiteral("T510_004"), form.selection().filter);
            },
            [&form, grouping, id](ck::DrillDown &list) {
                // Item classes are matched by the name shown in the row and customers by the id in
                // FNo; a task category needs no filter, as the selection above already covers it.
                if (grouping() == Grouping::ItemClass)
                    list.filter(QStringLiteral("I120_003"), ck::MatchNameEqual,
                                form.ADODataSet1.value(QStringLiteral("FName")).toString());
                else if (grouping() != Grouping::TaskClass) // by id, so two customers of one name stay apart
                    list.filter(QStringLiteral("O150_001"), ck::MatchCodeEqual, QString::number(id()));
            }};
}

// --- months grid ---------------------------------------------------------------------------

ck::AnalysisSpec monthGridAnalysis(const ck::GridAnalysis &form, const MonthGridSource &source)
{
    const auto id = [&form](int n) { return form.textId(n); };
    ck::AnalysisSpec spec;
    spec.period = ck::AnalysisPeriod::Year;
    spec.periodLabel = id(2);
    spec.years = source.years;
    spec.groupingLabel = id(3);
    spec.groupings = ck::textIds(form.FProgramID + QStringLiteral("01"), 20, 3);
    spec.searchText = id(4);
    spec.openText = id(24);
    spec.keyed = false;
    spec.columns = {{.field = QStringLiteral("FCode"), .type = ck::FieldType::String, .textId = id(5), .width = 120, .size = 30},
                    {.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = id(6), .width = 200, .size = 50}};
    // Column 13 is the year total. The caption numbers run from 7 for January to 19 for the year.
    for (int m = 1; m <= 13; ++m)
        spec.columns.append({.field = monthField(QStringLiteral("FTotal"), m), .textId = id(6 + m), .width = m == 13 ? 70 : 50,
                             .format = QStringLiteral("0"), .footer = Footer::Sum, .footerFormat = QStringLiteral("0")});
    // The code and name stay at the left while the months scroll.
    spec.bands = [id] { return monthTotalBands({QStringLiteral("FCode"), QStringLiteral("FName")}, id(27), id(28)); };
    spec.variables = {{QStringLiteral("FSum"), id(23)}};
    // The job copies the source and the selection, so later changes on the form do not reach a
    // read that is under way.
    spec.read = [source](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        return [source, s](ck::Connection &db) {
            ck::AnalysisResult out;
            for (const ProjectMonthRow &r : source.rows(db, s.grouping, s.year)) {
                QVariantList values{r.code, r.name};
                // Invalid month values pass through unchanged, so a month without tasks stays an
                // empty cell.
                for (int m = 1; m <= 13; ++m)
                    values << r.months[m];
                // These rows have only a code and a name, no id, so both leading numbers are 0.
                out.rows.append({0, 0, values});
            }
            QList<double> months, counts;
            for (const auto &[month, count] : source.chart(db, s.year)) {
                months << month;
                counts << count;
            }
            // Two parallel lists, months first and counts second; the chart below reads them by
            // this order.
            out.chartFigures = {months, counts};
            return out;
        };
    };
    const bool valueMarks = source.valueMarks;
    spec.charts = {{"DBChart1", true, 1, QString(), false, [&form, valueMarks](ck::ChartView &chart) {
                        const QList<QList<double>> &figures = form.result().chartFigures;
                        const QStringList months = ck::monthLabels();
                        QStringList labels;
                        // Month 3 takes entry 2 of the zero-based month names; a number without a
                        // name is shown as itself.
                        for (double m : figures.value(0))
                            labels << months.value(int(m) - 1, QString::number(int(m)));
                        chart.showLines(labels, {{shared::installedSeries(), Qt::red, figures.value(1)}},
                                        valueMarks ? ck::ChartMarks::Value : ck::ChartMarks::None, shared::averageSeries(),
                                        Qt::green);
                    }}};
    return spec;
}

// --- completion times ---------------------------------------------------------------------

namespace {

// Caption of bucket column 1..6 with the unit word of the chosen unit.
QString bucketCaption(const QComboBox *unitBox, int bucket)
{
    // With nothing chosen the index is -1, which is treated as the first unit.
    const int unit = std::clamp(unitBox->currentIndex(), 0, 2);
    // Bucket 1 gives the text ending in 07 and bucket 6 the one ending in 12; the unit words end
    // in 17 to 19.
    const QString first = text(QStringLiteral("TAS430010%1").arg(6 + bucket, 2, 10, QLatin1Char('0')));
    const QString word = text(QStringLiteral("TAS430010%1").arg(17 + unit));
    // Latin words need a blank between them ("Over 5 days"); Chinese none.
    const bool blank = !first.isEmpty() && !word.isEmpty() && first.back().unicode() < 0x80 && word.front().unicode() < 0x80;
    return blank ? QString(first + QLatin1Char(' ') + word) : QString(first + word);
}

} // namespace

ck::AnalysisSpec completionAnalysis(const ck::TreeAnalysis &form, CompletionSource source)
{
    ck::AnalysisSpec spec;
    spec.periodLabel = QStringLiteral("TAS43001002");
    spec.groupingLabel = QStringLiteral("TAS43001003");
    spec.groupings = ck::textIds(QStringLiteral("TAS43001"), 14, 3);
    spec.searchText = QStringLiteral("TAS43001004");
    spec.openText = QStringLiteral("TAS43001021");
    spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = QStringLiteral("TAS43001006"),
                     .width = 220, .size = 50}};
    // The labels are callbacks because the caption contains the unit, which changes with the
    // choice in cbType. The footers come from the job and are not summed from the rows, since a
    // tree row includes those below it and a sum would count the same item again at each level.
    for (int b = 1; b <= 6; ++b)
        spec.columns.append({.field = monthField(QStringLiteral("FTotal"), b),
                             .label = [&form, b] { return bucketCaption(form.cbType, b); },
                             .format = QStringLiteral("0"), .footer = Footer::Figure, .footerFormat = QStringLiteral(",0")});
    spec.columns.append({.field = QStringLiteral("FTotal"), .textId = QStringLiteral("TAS43001013"), .format = QStringLiteral("0"),
                         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0")});
    spec.variables = {{QStringLiteral("FSum"), QStringLiteral("TAS43001020")}};
    spec.read = [source](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        // The session is read here, before the job is made, so the job works from a copy of the
        // settings.
        const CountSettings settings = CountSettings::fromSession(QVariant());
        return [source, s, settings](ck::Connection &db) {
            const CompletionResult r = completionTimes(db, s.from, s.to, DurationUnit(s.grouping), settings, source);
            ck::AnalysisResult out;
            for (const ck::analysis::TreeFigures &f : r.rows)
                out.rows.append(ck::countRow(f, 7));
            // Figure 7 is the total and belongs to the field FTotal, hence the mapping to month
            // 13; totals itself is zero-based.
            for (int b = 1; b <= 7; ++b)
                out.footers.insert(monthField(QStringLiteral("FTotal"), b == 7 ? 13 : b), r.totals[b - 1]);
            return out;
        };
    };
    // The buckets of the whole result, and of the current row.
    const auto buckets = [&form](ck::ChartView &chart, const QString &title, const QColor &color,
                                   const std::function<double(int)> &value) {
        // Serves both charts: only the title, the colour and the source of the six values differ.
        QStringList labels;
        QList<double> values;
        for (int b = 1; b <= 6; ++b) {
            labels << bucketCaption(form.cbType, b);
            values << value(b);
        }
        chart.showBars(labels, {{title, color, values}}, ck::ChartMarks::Percent);
    };
    spec.charts = {{"DBChart1", false, 1, QString(), false,
                    [buckets, &form](ck::ChartView &chart) {
                        buckets(chart, text(QStringLiteral("TAS43001013")), Qt::red,
                                [&form](int b) { return form.footer(monthField(QStringLiteral("FTotal"), b)); });
                    }},
                   {"DBChart2", false, 1, QString(), true, [buckets, &form](ck::ChartView &chart) {
                        const ck::DataSet &row = form.ADODataSet1;
                        buckets(chart, row.value(QStringLiteral("FName")).toString(), Qt::green,
                                [&row](int b) { return row.value(monthField(QStringLiteral("FTotal"), b)).toDouble(); });
                    }}};
    return spec;
}

} // namespace tas
