// A list another form drives before showing it, as an analysis does when it
// drills down into the rows behind a figure: it sets the list's date range
// and selections, searches, narrows the rows through the shared filter
// dialog and shows the list with the count of what it shows.
//
// The driving form opens the list by its registered class name and talks to
// it through this interface only, never through its controls, so it need
// not include the list's header nor link its package.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QWidget;

namespace ck {

class DataSet;

class DrivenList
{
public:
    virtual ~DrivenList();

    // The date range and the column it applies to; a column the list does
    // not offer falls back to its own. A list without a range ignores it.
    virtual void driveRange(const QDate &from, const QDate &to, const QString &dateColumn) = 0;
    // Sets the selection that stands for `column` (a category box for the
    // task category) to `value`; false when the list has none for it.
    virtual bool driveSelect(const QString &column, const QVariant &value) = 0;
    // Searches as the search button does.
    virtual void driveSearch() = 0;
    // The rows the list shows, which the filter dialog narrows.
    virtual DataSet &driveData() = 0;
    // Takes the count of the rows shown into the list's count.
    virtual void driveCount() = 0;
};

// Makes the form registered as `className` with `parent` when it is a list
// that can be driven, and sets `drive` to it; nullptr (and nothing made)
// otherwise, with `refused` set true when the user may not open the list
// (he has been told). The caller owns the form.
QWidget *createDrivenList(const QString &className, QWidget *parent, DrivenList *&drive, bool *refused = nullptr);

} // namespace ck
