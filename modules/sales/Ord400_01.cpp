/*
 * Fills one description of the analysis in the constructor and hands it to the base with
 * describe(). The reader it holds makes a job out of the chosen grouping and dates; given a
 * connection, the job reads the rows and fills the table, the chart's series and the footer sums
 * in a single pass. The chart callback later draws from result(), so the order of the series in
 * the reader and in the callback has to agree.
 */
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
    // The columns are copied into the reader because the description is moved away at the end of
    // the constructor. The job in turn copies the selection and holds no pointer to the form, so
    // it depends on nothing but the connection it is given.
    spec.read = [columns = spec.columns](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        return [s, columns](ck::Connection &c) {
            const QList<SalesRow> rows = salesByDate(c, SalesDimension(s.grouping), s.from, s.to);
            // Up to a row per order line: straight into the data set's
            // columns (FNo, FName, FParent, FDate, FQty, FAmount).
            ck::AnalysisResult out;
            out.table = ck::treeTable(columns, rows.size());
            ck::RowSegment &table = *out.table;
            // The rows have to exist first: the loop below writes cells by row index.
            table.addRows(rows.size());
            QList<double> quantities, amounts;
            quantities.reserve(rows.size());
            amounts.reserve(rows.size());
            out.chartLabels.reserve(rows.size());
            // Maps a member's id to its caption and the handle addText() gave for it. A member
            // with rows on three dates calls addText() once and its three rows share the handle;
            // should the caption differ for the same id, a new handle replaces the old one.
            QHash<qint64, std::pair<QString, quint32>> names;   // a member's caption is kept once
            double quantity = 0;
            // Added as Money and turned into a double once at the end, so the rounding of the
            // single rows' doubles does not pile up in the footer.
            ck::Money amount;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const SalesRow &row = rows.at(i);
                table.setInteger(i, 0, row.id);
                // A null caption is written as a value and stays out of the cache of names.
                if (row.name.isNull()) {
                    table.setValue(i, 1, row.name);
                } else {
                    auto name = names.find(row.id);
                    if (name == names.end())
                        name = names.insert(row.id, {row.name, table.addText(1, row.name)});
                    else if (name->first != row.name)
                        *name = {row.name, table.addText(1, row.name)};
                    table.setText(i, 1, name->second);
                }
                table.setInteger(i, 2, row.parent);
                table.setValue(i, 3, row.date);
                table.setFloat(i, 4, row.quantity);
                table.setFloat(i, 5, row.amount.toDouble());
                out.chartLabels << row.name;
                quantities << row.quantity;
                amounts << row.amount.toDouble();
                quantity += row.quantity;
                amount += row.amount;
            }
            // Quantities at 0, amounts at 1: the chart reads them by these positions.
            out.chartFigures = {quantities, amounts};
            // The keys must equal the field names of the columns and of the printed variables
            // FSum1 and FSum2.
            out.footers = {{QStringLiteral("FQty"), quantity}, {QStringLiteral("FAmount"), amount.toDouble()}};
            return out;
        };
    };
    // One point per row in row order, labelled by the caption; drawn when
    // seen or printed.
    spec.charts = {{"DBChart1", true, 1, textId(15), false,
                    [this](ck::ChartView &chart) {
                        chart.setValues(ck::ChartValues::Amount);
                        chart.showLines(result().chartLabels, {{textOf(16), Qt::red, result().chartFigures.value(0)},
                                                               {textOf(17), Qt::blue, result().chartFigures.value(1)}});
                    },
                    true}};
    spec.drill = salesDrill(*this, Doc::Order);
    // The description is moved away here, so everything has to be set before this call.
    describe(std::move(spec));
}

TOrd400_01Form::~TOrd400_01Form() = default;
