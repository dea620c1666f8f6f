// What the call analyses share: the four columns of the range analyses
// (name, two figures, a share) with the grand totals in their footers and
// report sums, the chart of the grand totals and the chart of the current
// row with its siblings.
#pragma once

#include "SerAnalysis.h"

#include "corekit/analysis/AnalysisForm.h"

namespace ser {

// FName, FTotal, FFinish, FPercent with the captions of the form's text
// ids `first` .. `first` + 3; the three figures' footers are the result's
// grand figures.
QList<ck::AnalysisColumn> figureColumns(const ck::TreeAnalysis &form, int first);

// "FSum" the total's caption, "FSum1" and "FSum2" the grand totals (a
// tree's column sums would count each call once per level), "FSum3" the
// grand share, each formatted as its footer.
QList<ck::AnalysisVariable> grandSumVariables();

// The footers of a result with these grand figures.
QHash<QString, double> grandFooters(double total, double finish, double percent);

// DBChart1: one pair of bars with the grand figures; DBChart2: the current
// row with its siblings. Titles and series are texts.
ck::AnalysisChart grandTotalChart(const ck::TreeAnalysis &form, const QString &titleId,
                                  std::function<QString()> title, std::function<QStringList()> series);
ck::AnalysisChart siblingChart(const ck::TreeAnalysis &form, const QString &titleId,
                               std::function<QStringList()> series);

// The names of the call types, as the call list shows them.
QStringList callTypeNames();

} // namespace ser
