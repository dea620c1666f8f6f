/*
 * Describes a year's sales as a banded tree with 13 pairs of columns, one pair per month and the
 * last for the totals. The constructor builds columns, bands and printed variables in loops over
 * the same numbers, and ordMonthField() gives the field names that tie them to the footers. The
 * reader must append its values in exactly the order in which the columns were added. It also
 * gathers the months for the trend chart, which the chart callback turns into labels.
 */
#include "Ord410_01.h"

#include "OrdAnalysis.h"
#include "OrdDrill.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/report/ChartView.h"

VE_REGISTER_FORM(TOrd410_01Form);

using namespace ord;
using Footer = ck::AnalysisColumn::Footer;

namespace {

// "FQty1".."FQty12", "FTotal" for 13.
QString ordMonthField(const char *prefix, const char *total, int month)
{
    // With "FQty" and "FTotal", month 3 gives "FQty3" and 13 gives "FTotal". Columns, bands,
    // variables and footers all take their names from here, so they cannot drift apart.
    return month == 13 ? QString::fromLatin1(total) : QString::fromLatin1(prefix) + QString::number(month);
}

QVariant ordCell(const std::optional<double> &cell)
{
    // A month without a figure stays an invalid value, which keeps it apart from a real zero.
    return cell ? QVariant(*cell) : QVariant();
}

QVariant ordCell(const std::optional<ck::Money> &cell)
{
    return cell ? QVariant(cell->toDouble()) : QVariant();
}

} // namespace

TOrd410_01Form::TOrd410_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("ORD410"), parent)
{
    setObjectName(QStringLiteral("Ord410_01Form"));
    ck::AnalysisSpec spec;
    spec.period = ck::AnalysisPeriod::Year;
    spec.periodLabel = textId(2);
    spec.years = &orderYears;
    spec.groupingLabel = textId(3);
    spec.groupings = ck::textIds(QStringLiteral("ORD41001"), 5, kSalesDimensionCount);
    spec.searchText = textId(4);
    spec.openText = textId(28);
    spec.columns = {{.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(27), .width = 220,
                     .size = kCaptionWidth}};
    // The name fixed at the left, a band per month, the totals' band last.
    QList<ck::GridBand> bands{{QString(), {QStringLiteral("FName")}, true}};
    // Fixes the column order the reader relies on: the name at 0, then quantity and amount of
    // month m at 2m-1 and 2m. March is at 5 and 6, the totals are at 25 and 26.
    for (int m = 1; m <= 13; ++m) {
        const QStringList fields{ordMonthField("FQty", "FTotal", m), ordMonthField("FAmount", "FFinish", m)};
        // Wide enough for a year's sums of a large customer in the footers.
        spec.columns.append({.field = fields[0], .type = ck::FieldType::Float, .textId = textId(25), .width = 90,
                             .footer = Footer::Figure, .footerFormat = QStringLiteral(",0.00")});
        spec.columns.append({.field = fields[1], .type = ck::FieldType::Float, .textId = textId(26), .width = 120,
                             .format = QStringLiteral(",0.00"), .footer = Footer::Figure,
                             .footerFormat = QStringLiteral(",0.00")});
        // The months' captions are texts 11 to 22 and the totals' is 23, which is also 10 + 13;
        // the variables below use that sum directly.
        bands.append({textId(m == 13 ? 23 : 10 + m), fields});
    }
    // Captured by copy, since the local list is gone when the constructor ends.
    spec.bands = [bands] { return bands; };
    // For the template: the bands' captions and the footers (13: the totals).
    spec.variables = {{QStringLiteral("FSum"), textId(23)}};
    for (int m = 1; m <= 13; ++m) {
        spec.variables.append({QStringLiteral("FMonth%1").arg(m), textId(10 + m)});
        spec.variables.append({QStringLiteral("SQty%1").arg(m), {}, ordMonthField("FQty", "FTotal", m)});
        spec.variables.append({QStringLiteral("SAmount%1").arg(m), {}, ordMonthField("FAmount", "FFinish", m)});
    }
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        return [s](ck::Connection &c) {
            const MonthlySalesResult r = monthlySales(c, SalesDimension(s.grouping), s.year);
            ck::AnalysisResult out;
            // Both arrays start at zero; 0 to 11 are the months and 12 is the total.
            std::array<double, 13> quantity{};
            std::array<ck::Money, 13> amount{};
            for (const MonthlySalesRow &row : r.rows) {
                QVariantList values{row.name};
                for (int m = 0; m < 12; ++m) {
                    // Quantity before amount, as the columns were added. An absent figure goes in
                    // without a value but counts as zero in the footer sums.
                    values << ordCell(row.quantity[m]) << ordCell(row.amount[m]);
                    quantity[m] += row.quantity[m].value_or(0);
                    amount[m] += row.amount[m].value_or(ck::Money());
                }
                // The row's totals come from the result; they are not added up from the cells
                // here.
                values << row.totalQuantity << row.totalAmount.toDouble();
                quantity[12] += row.totalQuantity;
                amount[12] += row.totalAmount;
                out.rows.append({row.id, row.parent, values});
            }
            // Field names count from 1 and the arrays from 0: December is month 12 at index 11,
            // the totals are 13 at index 12.
            for (int m = 1; m <= 13; ++m) {
                out.footers.insert(ordMonthField("FQty", "FTotal", m), quantity[m - 1]);
                out.footers.insert(ordMonthField("FAmount", "FFinish", m), amount[m - 1].toDouble());
            }
            // The trend has a point per month with sales.
            QList<double> months, trendQuantity, trendAmount;
            for (int m = 0; m < 12; ++m) {
                // A month without a trend quantity is left out of all three lists, which keeps
                // them equally long. With figures in January and March only, months is {1, 3} and
                // the chart has two points side by side.
                if (!r.trendQuantity[m])
                    continue;
                months << m + 1;
                trendQuantity << *r.trendQuantity[m];
                trendAmount << r.trendAmount[m].value_or(ck::Money()).toDouble();
            }
            out.chartFigures = {months, trendQuantity, trendAmount};
            return out;
        };
    };
    spec.charts = {{"DBChart1", true, 1, textId(24), false, [this](ck::ChartView &chart) {
                        chart.setValues(ck::ChartValues::Amount);
                        const QStringList names = ck::monthLabels();
                        QStringList labels;
                        // The month numbers travel as doubles among the figures; 3.0 picks the
                        // label at index 2.
                        for (double month : result().chartFigures.value(0))
                            labels << names.value(int(month) - 1);
                        chart.showLines(labels, {{textOf(25), Qt::red, result().chartFigures.value(1)},
                                                 {textOf(26), Qt::blue, result().chartFigures.value(2)}});
                    }}};
    spec.drill = salesDrill(*this, Doc::Order);
    describe(std::move(spec));
}

TOrd410_01Form::~TOrd410_01Form() = default;
