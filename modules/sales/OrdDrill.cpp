/*
 * Builds the drill-down from a list form, its date column and a narrowing step that reads the
 * analysis form's grouping and FNo when it runs, so the form must outlive the returned drill.
 */
#include "OrdDrill.h"

#include "OrdAnalysis.h"

#include "corekit/analysis/DrillDown.h"
#include "corekit/data/DataSet.h"

namespace ord {

ck::AnalysisDrill salesDrill(ck::TreeAnalysis &form, Doc doc, bool forQuotationSuccess)
{
    return ck::AnalysisDrill{
        doc == Doc::Order ? QStringLiteral("TOrd510_01Form") : QStringLiteral("TOrd500_01Form"),
        [doc] { return col(doc, 3); },
        [&form, forQuotationSuccess](ck::DrillDown &list) {
            const auto dim = SalesDimension(form.selection().grouping);
            list.select(memberColumn(dim, forQuotationSuccess), form.ADODataSet1.value(QStringLiteral("FNo")));
        },
        {}};
}

} // namespace ord
