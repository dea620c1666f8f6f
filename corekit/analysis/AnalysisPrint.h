// Printing an analysis: its data set with the form's template and its
// charts as pictures. Each chart is drawn at the size of its picture object
// ("Picture2", "Picture3", ...), saved under the home folder's Report/,
// loaded into the object, and the file is removed afterwards, also after an
// error. A template without the picture object gets it in a summary band,
// so the charts print with the generated default template too.
//
// A tree analysis prints its rows as the tree shows them: each parent, then
// its children, the caption indented one step per level, and the totals
// the screen shows under them.
#pragma once

#include "corekit/report/Report.h"
#include "corekit/ui/TreeList.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace ck {

class ChartView;
class DataSet;

struct PrintedChart
{
    ChartView *chart = nullptr;
    QString fileName;        // "TAS400A": saved as Report/TAS400A.png
    QString pictureObject;   // "Picture2"
};

// The rows of a tree analysis in print order, the field whose text is
// indented by depth and the footer texts of the screen by field, printed
// as its totals row (ck::addTotalsRow). Empty rows: the data set's own order.
struct PrintedTree
{
    QList<TreeRow> rows;
    QString captionField;
    QHash<QString, QString> totals;
};

// Shows the prepared report: the preview by default; tests put their own
// hand here (save a PDF, read the texts). nullptr restores the preview.
using AnalysisOutput = std::function<void(Report &report)>;
void setAnalysisOutput(AnalysisOutput output);

// Shows a prepared report through the output above (the preview by default).
void showAnalysisReport(Report &report);

// Prints `data` with `templateFile`, answering variables through `values`,
// the rows in the order of `tree` when it has rows. The shared report is
// cleared at the end. False when nothing was printed (empty template).
bool printAnalysis(DataSet &data, const QString &templateFile, const QList<PrintedChart> &charts,
                   const Report::ValueCallback &values, const PrintedTree &tree = {});

} // namespace ck
