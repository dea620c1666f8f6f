// The screen side of the analysis frame, shared by the analyses of every
// module: the open action with the pop-up menu of the view, the selection
// panel's and the result columns' report variables, the grouping and year
// boxes, band rows on the tree and on the grid that print and export read,
// and the chart panel below the result.
#pragma once

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/core/AppStatus.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>
#include <utility>

class QAbstractItemView;
class QAction;
class QComboBox;
class QLabel;
class QWidget;

namespace ck {

class ChartView;
class DataSet;
class DateEdit;
class TBas100_01Form;
class TBas200_09Form;
class TBas200_GridForm;

// The open action of an analysis (Ctrl+Enter, on the tool bar before
// locate) and the pop-up menu of its view: open, a separator, locate, search.
QAction *addOpenAction(TBas200_GridForm *form, QAbstractItemView *view, const QString &textId,
                       std::function<void()> open);

// The start of a search over a date range: the range check with its
// messages and focus, then the hourglass and a cleared filter dialog.
// Empty when the range was refused.
std::optional<WaitCursor> beginRangeSearch(DateEdit *from, DateEdit *to);

// The print action of an analysis: with the print right (the fourth) and a
// result, `data` prints with the form's template and `charts`, the form
// answering the template's variables; the data set of a tree form prints in
// the order of its tree.
void printAnalysisForm(TBas100_01Form &form, DataSet &data, const QList<AnalysisChart> &charts);

// The report variables of an analysis's selection panel: "ADate",
// "AFromDate", "AToDate" and, when the panel has a grouping box, "AType"
// and "ATypeValue". True when `name` was one of them.
struct SelectionPanel
{
    const QLabel *date;
    const DateEdit *from;
    const DateEdit *to;
    const QLabel *type = nullptr;
    const QComboBox *typeValue = nullptr;
};
bool selectionVariable(const SelectionPanel &panel, const QString &name, QVariant &value);
// A column of the result answers with its caption; the key columns
// ("FNo", "FParent") are not printed.
bool columnCaptionVariable(const DataSet &data, const QString &name, QVariant &value);

// The grouping box: the texts `prefix` + three digits from `firstId` on,
// three of them; the choice is kept when the texts are loaded again.
void fillGroupingBox(QComboBox *box, const QString &prefix, int firstId);
// Fills a year box with `years`, keeping the chosen year when it is still
// offered, else choosing `current`.
void fillYearBox(QComboBox *box, const QList<int> &years, int current);

// Sets `bands` on the tree of a tree analysis and on the grid that its
// export reads, so screen, print and export show the same band row.
void setAnalysisBands(TBas200_09Form &form, const QList<GridBand> &bands);

// A chart of an analysis, named as the form's other parts refer to it.
ChartView *makeChart(QWidget *form, const char *name, bool legend);
// The chart panel below an analysis's tree or grid: the charts side by
// side, sharing its width by their stretch factors.
void addChartPanel(QWidget *form, const QList<std::pair<ChartView *, int>> &charts);

} // namespace ck
