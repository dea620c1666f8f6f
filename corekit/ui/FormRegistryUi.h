// Opening registered forms and finding open workbenches.
#pragma once

#include <QtCore/QString>

class QWidget;

namespace Commfun {

// Creates the form registered under `className` (case ignored; see
// ck::FormRegistry) with the application's active window as parent and shows
// it modally. Returns 1 when the caller should query its data again: the form
// set the property ck::kQueryAgainProperty to true, or, without the property,
// a QDialog was accepted. A form marked ck::kMdiChildProperty is shown in the
// main window's MDI area instead and the result is 0.
// `flag` true opens a module program: the user needs its right
// (ck::checkFormRight), and ck::session().AProgramID becomes its program
// code (the class name without the leading "T" and the "_01Form" part, in
// upper case). false opens a form of the session itself (the account-set
// list, change of password and login), which no program right guards, and
// leaves the session as it is.
// An unregistered name shows a message and returns 0; so does a refused
// program ("no right") and a form whose constructor throws (a ck::DbError
// shows as a database error).
int CreateFormInPackage(const QString &className, bool flag);

// Brings the open workbench of `code` ("TASW00", case ignored) to the front
// of its MDI area. True when one was found.
bool IsWorkBench(const QString &code);

} // namespace Commfun

namespace ck {
// The open workbench of `code`, or nullptr (for tests and the main window).
QWidget *findWorkbench(const QString &code);

// Whether the logged-in user may open form class `className`
// (ck::mayOpenForm on the session's account set); says "CKC10002003" with
// the program's caption and code when not. While no account set is open
// nobody is logged in to one and nothing is checked (the login, the
// account sets). This is the open check of ck::FormRegistry::create, so
// every way a form is opened by class name passes it.
bool checkFormRight(const QString &className);
}
