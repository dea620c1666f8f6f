/*
 * Supplies the column, report variable, footer and chart descriptions from which a TreeAnalysis
 * form is put together. The field names FTotal, FFinish and FPercent tie the pieces to each other:
 * figureColumns defines them, grandFooters keys its values by them, grandSumVariables refers to
 * them, and grandTotalChart reads two of the footers back by name. A renamed field therefore has
 * to change in each of these places.
 */
#include "SerAnalysisForms.h"

#include "SerForms.h"

#include "corekit/report/ChartView.h"

namespace ser {

using Footer = ck::AnalysisColumn::Footer;

QList<ck::AnalysisColumn> figureColumns(const ck::TreeAnalysis &form, int first)
{
    return {
        {.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = form.textId(first), .width = 220,
         .size = 50},
        {.field = QStringLiteral("FTotal"), .textId = form.textId(first + 1), .width = 100, .format = QStringLiteral("0"),
         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0.00")},
        {.field = QStringLiteral("FFinish"), .textId = form.textId(first + 2), .width = 100, .format = QStringLiteral("0"),
         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0.00")},
        {.field = QStringLiteral("FPercent"), .type = ck::FieldType::Float, .textId = form.textId(first + 3), .width = 90,
         .format = QStringLiteral("0.00%"), .footer = Footer::Figure, .footerFormat = QStringLiteral(",0.00%")},
    };
}

QList<ck::AnalysisVariable> grandSumVariables()
{
    return {{QStringLiteral("FSum"), QStringLiteral("TAS40001012")},
            {QStringLiteral("FSum1"), {}, QStringLiteral("FTotal")},
            {QStringLiteral("FSum2"), {}, QStringLiteral("FFinish")},
            {QStringLiteral("FSum3"), {}, QStringLiteral("FPercent")}};
}

QHash<QString, double> grandFooters(double total, double finish, double percent)
{
    return {{QStringLiteral("FTotal"), total}, {QStringLiteral("FFinish"), finish}, {QStringLiteral("FPercent"), percent}};
}

ck::AnalysisChart grandTotalChart(const ck::TreeAnalysis &form, const QString &titleId, std::function<QString()> title,
                                  std::function<QStringList()> series)
{
    // The title and series functions are called when the chart is drawn, so texts and footers are
    // those of that moment. The form is captured by reference and has to outlive the chart.
    return {"DBChart1", true, 1, titleId, false, [&form, title, series](ck::ChartView &chart) {
                const QStringList names = series();
                chart.showBars({title()}, {{names.value(0), Qt::red, {form.footer(QStringLiteral("FTotal"))}},
                                           {names.value(1), Qt::green, {form.footer(QStringLiteral("FFinish"))}}});
            }};
}

ck::AnalysisChart siblingChart(const ck::TreeAnalysis &form, const QString &titleId, std::function<QStringList()> series)
{
    return {"DBChart2", true, 2, titleId, true, [&form, series](ck::ChartView &chart) {
                const QStringList names = series();
                // With value(), a series list that is too short gives an empty name instead of an
                // access out of range.
                ck::drawSiblingBars(chart, form.ADODataSet1, names.value(0), names.value(1));
            }};
}

QStringList callTypeNames()
{
    // Four texts, so that the position in the list is the type number 0 to 3 which callTypeName
    // looks up.
    return loadTexts(QStringLiteral("SER50001"), 47, 4);
}

} // namespace ser
