// A date box that may be empty (the forms' date pickers edtFromDate,
// edtToDate), and the date-range check every search with a range runs.
#pragma once

#include "corekit/ui/BaseFormsInput.h"

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

namespace ck {

class Connection;

class DateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The date shown; invalid when the box is empty or holds no date.
    QDate date() const;
    void setDate(const QDate &date);
    void clear();
    // Whether the box holds no text (blanks count as nothing).
    bool isEmpty() const;
    QString text() const;
    void setText(const QString &text);

    // The pattern shown and read first (Qt pattern; default: the session's
    // short date, else yyyy-MM-dd). ISO dates are always read.
    void setDisplayFormat(const QString &pattern);
    QString displayFormat() const;

    QLineEdit *lineEdit() const;
    // Opens the month calendar under the box.
    void showCalendar();

Q_SIGNALS:
    // Emitted when the date changes by typing, picking or setDate().
    void dateChanged(const QDate &date);

private:
    void updateFromText();
    void fitPattern();
    QLineEdit *m_edit;
    QToolButton *m_button;
    QString m_pattern;
    QDate m_last;
};

// The range check of searches: an empty date gives "UMS10000319" on "to"
// when `from` is filled, else on "from"; `to` before `from` gives
// "UMS10000320" on "to". Equal dates pass.
std::optional<FieldProblem> checkDateRange(const QDate &from, const QDate &to);

// The same on two boxes: shows the message, focuses the box and returns
// false when the range is refused.
bool checkDateRange(DateEdit *from, DateEdit *to);

// Sets the two boxes to the first and the last day of the server date's month.
void setServerMonth(DateEdit *from, DateEdit *to, Connection &db);

} // namespace ck
