/*
 * Swaps the global report and tree printers for ones that print through printAnalysis, and puts
 * the former printers back on destruction.
 */
#include "corekit/testsupport/PrintThroughAnalysis.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/data/DataSet.h"
#include "corekit/ui/Bas100_01.h"

namespace ck::test {

PrintThroughAnalysis::PrintThroughAnalysis()
{
    // The former printers are captured by value before they are replaced. The analysis output
    // isn't remembered; it is reset to null.
    m_restore = [previous = reportPrinter(), previousTree = treePrinter()] {
        setReportPrinter(previous);
        setTreePrinter(previousTree);
        setAnalysisOutput(nullptr);
    };
    setReportPrinter([](DataSet &data, const QString &, const QString &file, const ReportValueFn &values) {
        printAnalysis(data, file, {}, values);
    });
    setTreePrinter([](DataSet &data, const QString &, const QString &file, const ReportValueFn &values,
                      const PrintedTotals &totals) { printAnalysis(data, file, {}, values, {{}, {}, totals}); });
}

PrintThroughAnalysis::~PrintThroughAnalysis()
{
    m_restore();
}

} // namespace ck::test
