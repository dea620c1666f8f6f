// Gives the base forms their print and export actions: the forms live below
// the report layer, so the report layer installs itself when CoreKit loads.
#include "corekit/data/DataSet.h"
#include "corekit/report/ExcelExport.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/TreeList.h"

#include <QtWidgets/QTreeView>

namespace {

void printWithTemplate(ck::DataSet &data, const QString &program, const QString &templateFile,
                       const ck::ReportValueFn &values)
{
    Commfun::SelectReport(&data, program, templateFile, values);
}

void printTree(ck::DataSet &data, const QString &program, const QString &templateFile,
               const ck::ReportValueFn &values, const ck::PrintedTotals &totals)
{
    Commfun::SelectReport(&data, program, templateFile, values, QVariant(), [&totals](ck::Report &report) {
        ck::addTotalsRow(report.reportTemplate(), totals);
    });
}

void exportGrid(QWidget &widget, const QString &)
{
    if (auto *tree = qobject_cast<ck::TreeList *>(&widget)) {
        Commfun::SaveToExcel(ck::treeContent(*tree, tree->window()->windowTitle()));
        return;
    }
    auto *grid = qobject_cast<ck::BrowseGrid *>(&widget);
    if (!grid)
        return;
    // Footers go in model column order, which is the data set's field order.
    QStringList footers;
    if (const ck::DataSet *ds = grid->dataSet())
        for (const QString &field : ds->fieldNames())
            footers << grid->footerText(field);
    Commfun::SaveToExcel(grid->view(), QString(), footers);
}

[[maybe_unused]] const bool installed = [] {
    ck::setReportPrinter(&printWithTemplate);
    ck::setTreePrinter(&printTree);
    ck::setGridExporter(&exportGrid);
    return true;
}();

} // namespace
