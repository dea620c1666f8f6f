// The drill-down of the sales analyses: Open on a row shows the sales order
// list (or, for the quotation success, the quotation list) on the
// analysis's range, narrowed to the documents counted for the row's member.
#pragma once

#include "OrdRules.h"

#include "corekit/analysis/AnalysisForm.h"

namespace ord {

ck::AnalysisDrill salesDrill(ck::TreeAnalysis &form, Doc doc, bool forQuotationSuccess = false);

} // namespace ord
