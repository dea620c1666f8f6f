// What the built-in templates of the task queries and analyses (reports/*.frf,
// compiled into the package under ":/corekit/report/packages/VeTAS/", which
// the template lookup searches while the package is loaded) need beyond
// their files. The unfinished task analysis prints one column per
// unfinished state, and only its search knows the states: its template
// holds the fixed name column, the bands and the chart pictures, and the
// state columns are added from the printed data set whenever TAS440.frf is
// loaded, from the home folder or the package alike, while the package is
// loaded.
#pragma once

namespace ck {
class DataSet;
struct ReportTemplate;
}

namespace tas {

// Adds a column for each state field of an unfinished-task result (the
// fields between FParent and FTotal) and one for FTotal to the column
// header, master data and summary bands: the state name, the row's count
// and the count of all tasks (the top rows of the category tree, which
// carry their sub-categories). The columns start right of the template's
// own header objects (64 wide each); the page turns to landscape when they
// do not fit. Columns an earlier call added are replaced.
void addStateColumns(ck::ReportTemplate &t, const ck::DataSet &data);

} // namespace tas
