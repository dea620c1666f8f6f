// Excel export: real .xlsx files (one sheet) with the column captions in the
// first row (below a row of band captions, merged over each band's columns,
// when the grid has captioned bands), the rows below with numbers, dates and
// booleans as typed cells in the columns' formats, and a footer row when the
// grid has footers. A tree's rows (content with levels) keep their order,
// the first cell indented by level and each level an outline group.
#pragma once

#include "corekit/report/GridContent.h"

#include <QtCore/QString>

class QAbstractItemView;

namespace ck {

// false and *error set when the file cannot be written.
bool writeXlsx(const GridContent &content, const QString &path, QString *error = nullptr);

// Excel's number format for one of our number formats ("#,##0.00",
// ",0.00", "0.00%" where the value already is a percent number).
QString excelNumberFormat(const QString &format);

} // namespace ck

namespace Commfun {

// Exports what the grid shows. An empty file name asks for one (the
// program code or the title is the suggestion). Tells the user the outcome
// (CKR00001107 written, CKR00001109 failed); false when cancelled or failed.
bool SaveToExcel(const QAbstractItemView *grid, const QString &fileName = QString(),
                 const QStringList &footers = {});
bool SaveToExcel(const ck::GridContent &content, const QString &fileName = QString());

} // namespace Commfun
