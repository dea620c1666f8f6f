#include "Ord400_01.h"

#include "OrdAnalysis.h"
#include "OrdDrill.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/report/ChartView.h"

VE_REGISTER_FORM(TOrd400_01Form);

using namespace ord;
using Footer = ck::AnalysisColumn::Footer;

TOrd400_01Form::TOrd400_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("ORD400"), parent)
{
    setObjectName(QStringLiteral("Ord400_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.groupingLabel = textId(3);
    spec.groupings = ck::textIds(QStringLiteral("ORD40001"), 8, kSalesDimensionCount);
    spec.searchText = textId(4);
    spec.openText = textId(14);
    spec.columns = {
        {.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(5), .width = 240, .size = kCaptionWidth},
        // A member has a row per order date: the date tells them apart.
        {.field = QStringLiteral("FDate"), .type = ck::FieldType::Date, .textId = textId(2), .width = 90},
        {.field = QStringLiteral("FQty"), .type = ck::FieldType::Float, .textId = textId(6), .width = 100,
         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0.00")},
        {.field = QStringLiteral("FAmount"), .type = ck::FieldType::Float, .textId = textId(7), .width = 120,
         .format = QStringLiteral(",0.00"), .footer = Footer::Figure, .footerFormat = QStringLiteral(",0.00")},
    };
    // The printed sums are the footers' (amounts added as money).
    spec.variables = {{QStringLiteral("FSum"), textId(18)},
                      {QStringLiteral("FSum1"), {}, QStringLiteral("FQty")},
                      {QStringLiteral("FSum2"), {}, QStringLiteral("FAmount")}};
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        return [s](ck::Connection &c) {
            const QList<SalesRow> rows = salesByDate(c, SalesDimension(s.grouping), s.from, s.to);
            ck::AnalysisResult out;
            out.rows.reserve(rows.size());
            double quantity = 0;
            ck::Money amount;
            for (const SalesRow &row : rows) {
                out.rows.append({row.id, row.parent, {row.name, row.date, row.quantity, row.amount.toDouble()}});
                quantity += row.quantity;
                amount += row.amount;
            }
            out.footers = {{QStringLiteral("FQty"), quantity}, {QStringLiteral("FAmount"), amount.toDouble()}};
            return out;
        };
    };
    // One point per row in row order, labelled by the caption.
    spec.charts = {{"DBChart1", true, 1, textId(15), false, [this](ck::ChartView &chart) {
                        chart.setValues(ck::ChartValues::Amount);
                        QStringList labels;
                        QList<double> quantities, amounts;
                        for (const ck::AnalysisRow &row : result().rows) {
                            labels << row.values.value(0).toString();
                            quantities << row.values.value(2).toDouble();
                            amounts << row.values.value(3).toDouble();
                        }
                        chart.showLines(labels, {{textOf(16), Qt::red, quantities}, {textOf(17), Qt::blue, amounts}});
                    }}};
    spec.drill = salesDrill(*this, Doc::Order);
    describe(std::move(spec));
}

TOrd400_01Form::~TOrd400_01Form() = default;
