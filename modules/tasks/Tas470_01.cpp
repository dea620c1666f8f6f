/*
 * Describes a flat grid of employees with their work-order figures for a date range. Two small
 * helpers build the text and the figure columns, the read job turns each EmployeeFigures into one
 * row, and the drill-down opens the work-order list for the current employee. The field names tie
 * columns and bands together, while the row values are matched to the columns by position.
 */
#include "Tas470_01.h"

#include "AnalysisForms.h"
#include "TaskForms.h"

#include "corekit/base/Dialect.h"
#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TTas470_01Form);

using namespace tas;
using Footer = ck::AnalysisColumn::Footer;

namespace {

// Builds a text column; size is the length of the field and width the space it takes in the grid.
ck::AnalysisColumn employee(const char *field, int size, const QString &textId, int width)
{
    return {.field = QLatin1String(field), .type = ck::FieldType::String, .textId = textId, .width = width, .size = size};
}

// Builds a figure column without a width or display format of its own; just the footer gets a
// format.
ck::AnalysisColumn figure(const char *field, ck::FieldType type, const QString &textId, Footer footer,
                          const char *footerFormat)
{
    return {.field = QLatin1String(field), .type = type, .textId = textId, .footer = footer,
            .footerFormat = QLatin1String(footerFormat)};
}

} // namespace

TTas470_01Form::TTas470_01Form(QWidget *parent) : ck::GridAnalysis(QStringLiteral("TAS470"), parent)
{
    setObjectName(QStringLiteral("Tas470_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.searchText = textId(4);
    spec.openText = textId(15);
    // The counts are summed in the footer, but the ratio is averaged, since adding percentages
    // would mean nothing: 50% and 100% should not become 150%.
    spec.columns = {employee("FEmpID", 20, textId(6), 80),
                    employee("FEmpName", 20, textId(7), 90),
                    employee("FEngName", 20, textId(8), 100),
                    employee("FDept", 50, textId(9), 120),
                    employee("FPost", 30, textId(10), 100),
                    figure("FTotal", ck::FieldType::Integer, textId(11), Footer::Sum, ",0"),
                    figure("FFinish", ck::FieldType::Integer, textId(12), Footer::Sum, ",0"),
                    figure("FReturn", ck::FieldType::Integer, textId(13), Footer::Sum, ",0"),
                    figure("FPercent", ck::FieldType::Float, textId(14), Footer::Average, "0.00%")};
    // The employee fixed at the left, the figures beside it.
    spec.bands = [] {
        // Each of the nine columns belongs to one of the two bands; a new column needs a place
        // here as well.
        return QList<ck::GridBand>{{QString(),
                                    {QStringLiteral("FEmpID"), QStringLiteral("FEmpName"), QStringLiteral("FEngName"),
                                     QStringLiteral("FDept"), QStringLiteral("FPost")},
                                    true},
                                   {QString(),
                                    {QStringLiteral("FTotal"), QStringLiteral("FFinish"), QStringLiteral("FReturn"),
                                     QStringLiteral("FPercent")}}};
    };
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        return [s](ck::Connection &c) {
            ck::AnalysisResult out;
            // The parent is 0 throughout because the grid has no tree. The nine values follow the
            // column order, and no footers are filled in, as no column here uses Footer::Figure.
            for (const EmployeeFigures &e : employeePerformance(c, s.from, s.to))
                out.rows.append({e.id, 0, {e.number, e.name, e.englishName, e.department, e.post, e.total, e.finished,
                                           e.rework, e.ratio}});
            return out;
        };
    };
    // The executor ids, not the names: "[12]" is found only in lists naming
    // that employee, where a name may sit inside another.
    spec.drill = {QStringLiteral("TTas520_01Form"), [] { return QStringLiteral("T520_006"); }, {},
                  [this](ck::DrillDown &list) {
                      // FNo is used instead of the visible FEmpID, which shows the employee number
                      // and not the id. The closing bracket matters as well: the token for 1 is
                      // not found inside "[12]".
                      list.filter(QStringLiteral("T520_003"), ck::MatchNameInList,
                                  ck::Dialect::idListToken(ADODataSet1.value(QStringLiteral("FNo")).toLongLong()));
                  }};
    // The description is moved away here, so everything has to be set in spec before this call.
    describe(std::move(spec));
}

TTas470_01Form::~TTas470_01Form() = default;
