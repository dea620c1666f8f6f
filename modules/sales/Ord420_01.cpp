/*
 * Counts quotations and the deals that came of them per member and shows both with the success
 * percentage. The reader puts each row's values in column order, and the chart callback reads the
 * same values back by position. When a result is shown, the footer totals are also copied into
 * ADODataSet2 as a single record, so that data set follows the latest search.
 */
#include "Ord420_01.h"

#include "OrdAnalysis.h"
#include "OrdDrill.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/report/ChartView.h"

VE_REGISTER_FORM(TOrd420_01Form);

using namespace ord;
using Footer = ck::AnalysisColumn::Footer;

TOrd420_01Form::TOrd420_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("ORD420"), parent)
{
    setObjectName(QStringLiteral("Ord420_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.groupingLabel = textId(3);
    spec.groupings = ck::textIds(QStringLiteral("ORD42001"), 9, kSalesDimensionCount);
    spec.searchText = textId(4);
    spec.openText = textId(18);
    spec.columns = {
        {.field = QStringLiteral("FName"), .type = ck::FieldType::String, .textId = textId(5), .width = 220, .size = kCaptionWidth},
        {.field = QStringLiteral("FBJTimes"), .textId = textId(6), .width = 100, .format = QStringLiteral("0"),
         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0")},
        {.field = QStringLiteral("FDDTimes"), .textId = textId(7), .width = 100, .format = QStringLiteral("0"),
         .footer = Footer::Figure, .footerFormat = QStringLiteral(",0")},
        {.field = QStringLiteral("FPercent"), .type = ck::FieldType::Float, .textId = textId(8), .width = 90,
         .format = QStringLiteral("0.00%"), .footer = Footer::Figure, .footerFormat = QStringLiteral(",0.00%")},
    };
    // Counts are whole on the screen; the printed sums keep the report's
    // two decimals.
    spec.variables = {{QStringLiteral("FSum"), QStringLiteral("TAS40001012")},
                      {QStringLiteral("FSum1"), {}, QStringLiteral("FBJTimes"), QStringLiteral(",0.00")},
                      {QStringLiteral("FSum2"), {}, QStringLiteral("FDDTimes"), QStringLiteral(",0.00")},
                      {QStringLiteral("FSum3"), {}, QStringLiteral("FPercent")}};
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        return [s](ck::Connection &c) {
            const SuccessResult r = quotationSuccess(c, SalesDimension(s.grouping), s.from, s.to);
            ck::AnalysisResult out;
            // Name, quotations, deals, percent: the order of the columns above, and the positions
            // 0 to 2 the chart reads.
            for (const SuccessRow &row : r.rows)
                out.rows.append({row.id, row.parent, {row.name, row.quotations, row.deals, row.percent}});
            // The percentage of the whole run is asked from the result; it is neither the sum nor
            // the average of the rows' percentages, which would weigh a member with 2 quotations
            // like one with 200.
            out.footers = {{QStringLiteral("FBJTimes"), r.quotationTotal},
                           {QStringLiteral("FDDTimes"), r.dealTotal},
                           {QStringLiteral("FPercent"), r.percent()}};
            return out;
        };
    };
    spec.charts = {{"DBChart1", true, 1, textId(17), false, [this](ck::ChartView &chart) {
                        QStringList labels;
                        QList<double> quotations, deals;
                        // The series are taken from the tree's rows when the chart is drawn, so
                        // the reader prepares no chart figures. A missing value gives an empty
                        // label or a zero bar.
                        for (const ck::AnalysisRow &row : result().rows) {
                            labels << row.values.value(0).toString();
                            quotations << row.values.value(1).toDouble();
                            deals << row.values.value(2).toDouble();
                        }
                        chart.showBars(labels, {{textOf(15), Qt::red, quotations}, {textOf(16), Qt::green, deals}},
                                       ck::ChartMarks::Value);
                    }}};
    // The drill opens quotations, the documents this analysis starts from, and not the orders they
    // led to.
    spec.drill = salesDrill(*this, Doc::Quotation, true);
    spec.shown = [this] {
        // Closed and built anew each time, so the record of the previous search does not remain
        // beside the new one. Fields have to be set before the data set is created, and it has to
        // be created before the record is appended.
        ADODataSet2.close();
        ADODataSet2.setFields({{QStringLiteral("FName"), ck::FieldType::String, kCaptionWidth},
                               {QStringLiteral("FBJTimes"), ck::FieldType::Integer},
                               {QStringLiteral("FDDTimes"), ck::FieldType::Integer}});
        ADODataSet2.createDataSet();
        // The values follow the order of the fields. Footers are rounded to the nearest whole
        // number because the fields are integers; cutting off would turn 2.9999 into 2.
        ADODataSet2.appendRecord({textOf(17), qRound64(footer(QStringLiteral("FBJTimes"))),
                                  qRound64(footer(QStringLiteral("FDDTimes")))});
    };
    describe(std::move(spec));
}

TOrd420_01Form::~TOrd420_01Form() = default;
