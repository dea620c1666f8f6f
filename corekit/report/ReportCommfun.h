// The Commfun routines of printing: finding a template, preparing the
// shared report, and the print call of the list forms.
//
// Templates are looked up by file name (the program code + ".frf"), case
// ignored, in this order:
//   1. the home folder's Report/ (ck::session().ASystemPath + "Report/"),
//   2. the templates built into the program,
//   3. a list of the data set's visible columns (ck::defaultTemplate).
// Whatever the source, the report's file name is the home folder's path, so
// the designer saves there and the next print uses the changed template.
#pragma once

#include "corekit/report/Report.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace ck {

class DataSet;

enum class TemplateSource { HomeFolder, BuiltIn, Default };

// Loads the template `fileName` (".frf" added when missing) into `report`
// following the order above; `dataSet` (may be null) feeds the default.
TemplateSource loadReportTemplate(Report &report, const QString &fileName, const DataSet *dataSet);

// The templates for a program code: "<code>.frf" and "<code>_<variant>.frf"
// of the home folder's Report/ and the built-in ones, file names only,
// sorted, "<code>.frf" first (also when it exists nowhere yet).
QStringList reportTemplates(const QString &programCode);

} // namespace ck

namespace Commfun {

// The path of a template in the home folder's Report/ (".frf" added when
// the name has no extension).
QString GetReportName(const QString &fileName);

// Loads `templateName` into `report` (the shared report when null), binds
// `dataSet` as its master data set and sets the title from the program
// caption; prepares it when `prepare`. false when the pages are empty.
bool PreparedReport(ck::DataSet *dataSet, const QString &templateName, ck::Report *report = nullptr,
                    bool prepare = true);

// Prints `dataSet` with a template of `programCode`: `templateName` when
// given, else "<code>.frf"; when the program has several templates the user
// picks one. The preview opens (print, PDF, designer) with `callback`
// answering the report variables. A non-empty `key` prints only the rows
// whose key field (the template's, else the first field) equals it. The
// shared report is used and cleared afterwards.
void SelectReport(ck::DataSet *dataSet, const QString &programCode, const QString &templateName,
                  const ck::Report::ValueCallback &callback, const QVariant &key = QVariant());

} // namespace Commfun
