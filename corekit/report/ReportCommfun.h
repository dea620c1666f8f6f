// The Commfun routines of printing: finding a template, preparing the
// shared report, and the print call of the list forms.
//
// Templates are looked up by file name (the program code + ".frf"), case
// ignored, in this order:
//   1. the home folder's Report/ (ck::session().ASystemPath + "Report/"),
//   2. the templates built into CoreKit (":/corekit/report/templates/"),
//   3. the templates built into the packages, each package's in
//      ":/corekit/report/packages/<package>/" (linked packages first, then
//      the loaded ones in load order),
//   4. a list of the data set's visible columns (ck::defaultTemplate).
// A package's templates count while the package loader has it loaded (a
// package the dynamic linker keeps in memory after it is unloaded keeps its
// resources, so they are not simply there or gone), or always when the
// program links the package (see registerPackageTemplates).
// Whatever the source, the report's file name is the home folder's path, so
// the designer saves there and the next print uses the changed template.
#pragma once

#include "corekit/report/Report.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

namespace ck {

class DataSet;

enum class TemplateSource { HomeFolder, BuiltIn, Default };

// Loads the template `fileName` (".frf" added when missing) into `report`
// following the order above; `dataSet` (may be null) feeds the default.
TemplateSource loadReportTemplate(Report &report, const QString &fileName, const DataSet *dataSet);

// A package declares its templates from a static initializer of its own
// (it may also set completers then). Run before the application object
// exists, the initializer belongs to a package the program links, whose
// templates then always count; otherwise the package loader is loading it.
void registerPackageTemplates(const QString &package);

// Completes a template whose columns follow the data (columns made at run
// time) from the data set it prints; `dataSet` may be null. It runs after
// every load of that file from the home folder or the built-in ones while
// `package` counts (not for the generated default, which lists the columns
// already), so it must replace what an earlier run added: a designer may
// have saved that.
using TemplateCompleter = std::function<void(ReportTemplate &t, const DataSet *dataSet)>;
// Sets the completer of `fileName` (".frf" added when missing, case
// ignored) for `package`; an empty one removes it.
void setTemplateCompleter(const QString &fileName, const QString &package, TemplateCompleter completer);

// The templates for a program code: "<code>.frf" and "<code>_<variant>.frf"
// of the home folder's Report/ and the built-in ones that count, file names
// only, sorted, "<code>.frf" first (also when it exists nowhere yet).
QStringList reportTemplates(const QString &programCode);

// A caption and its value in a printed header ("From: 2026-12-01",
// "从：2026-12-01"): a space between them, none after a full-width colon.
QString captioned(const QString &caption, const QString &value);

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
// `bind`, when given, runs once the template is loaded and the master data
// set bound: it binds the detail data sets (a pay slip's lines under each
// employee).
void SelectReport(ck::DataSet *dataSet, const QString &programCode, const QString &templateName,
                  const ck::Report::ValueCallback &callback, const QVariant &key = QVariant(),
                  const std::function<void(ck::Report &report)> &bind = {});

} // namespace Commfun
