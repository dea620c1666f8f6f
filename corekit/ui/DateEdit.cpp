/*
 * Implements a date box whose only stored value is its text: date() parses that text anew on each
 * call, and setDate() merely writes it. Typing, picking and setting therefore all pass through
 * textChanged to updateFromText, which emits dateChanged only if the parsed date differs from the
 * last one. The free functions below check and preset a pair of such boxes.
 */
#include "corekit/ui/DateEdit.h"

#include "corekit/base/Dialect.h"
#include "corekit/core/SessionSettings.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

namespace ck {

DateEdit::DateEdit(QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    m_pattern = displayDatePattern();
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_edit, 1);
    l->addWidget(m_button);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAccessibleName(QStringLiteral("calendar"));
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    fitPattern();
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { updateFromText(); });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        // Shows a typed date in the form it is read back in.
        const QDate d = date();
        // With the pattern dd/MM/yyyy, a typed 2024-03-05 becomes 05/03/2024 here. Text that is no
        // date stays as typed, so the user can correct it.
        if (d.isValid())
            m_edit->setText(d.toString(m_pattern));
    });
}

QDate DateEdit::date() const
{
    const QString t = m_edit->text().trimmed();
    if (t.isEmpty())
        return QDate();
    // The display pattern goes first, so text that fits it is never left to the more general
    // parser.
    QDate d = QDate::fromString(t, m_pattern);
    if (!d.isValid())
        d = Dialect::parseDate(t);
    return d;
}

void DateEdit::setDate(const QDate &date)
{
    m_edit->setText(date.isValid() ? date.toString(m_pattern) : QString());
}

void DateEdit::clear()
{
    m_edit->clear();
}

bool DateEdit::isEmpty() const
{
    return m_edit->text().trimmed().isEmpty();
}

QString DateEdit::text() const
{
    return m_edit->text();
}

void DateEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

void DateEdit::setDisplayFormat(const QString &pattern)
{
    // Read before the pattern changes, as the text in the box is still written in the old one.
    const QDate d = date();
    m_pattern = pattern;
    fitPattern();
    if (d.isValid())
        setDate(d);
}

void DateEdit::fitPattern()
{
    // However narrow its layout makes it, the box shows a whole date.
    int widest = 0;
    // Month names may differ in width, so all twelve are measured. Day 28 exists in every month
    // and has two digits.
    for (int month = 1; month <= 12; ++month)
        widest = qMax(widest, m_edit->fontMetrics().horizontalAdvance(QDate(2000, month, 28).toString(m_pattern)));
    m_edit->setMinimumWidth(widest + 12);
}

QString DateEdit::displayFormat() const
{
    return m_pattern;
}

QLineEdit *DateEdit::lineEdit() const
{
    return m_edit;
}

void DateEdit::showCalendar()
{
    auto *cal = new QCalendarWidget(this);
    cal->setWindowFlags(Qt::Popup);
    // Each call creates a new calendar, which deletes itself on closing instead of piling up under
    // this widget.
    cal->setAttribute(Qt::WA_DeleteOnClose);
    const QDate d = date();
    cal->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    connect(cal, &QCalendarWidget::clicked, this, [this, cal](const QDate &picked) {
        setDate(picked);
        cal->close();
        m_edit->setFocus();
    });
    cal->move(mapToGlobal(QPoint(0, height())));
    cal->show();
}

void DateEdit::updateFromText()
{
    const QDate d = date();
    // Half-typed texts all parse to the same invalid date, so going from a valid date to a partial
    // one emits once, and further partial texts emit nothing.
    if (d == m_last)
        return;
    m_last = d;
    Q_EMIT dateChanged(d);
}

std::optional<FieldProblem> checkDateRange(const QDate &from, const QDate &to)
{
    // With both dates missing the problem lies on "from"; "to" is named only when "from" is valid.
    if (!from.isValid() || !to.isValid())
        return FieldProblem{from.isValid() ? QStringLiteral("to") : QStringLiteral("from"), QStringLiteral("UMS10000319")};
    if (to < from)
        return FieldProblem{QStringLiteral("to"), QStringLiteral("UMS10000320")};
    return std::nullopt;
}

bool checkDateRange(DateEdit *from, DateEdit *to)
{
    const auto problem = checkDateRange(from->date(), to->date());
    if (!problem)
        return true;
    showProblem(*problem, problem->field == QLatin1String("from") ? static_cast<QWidget *>(from) : to);
    return false;
}

void setServerMonth(DateEdit *from, DateEdit *to, Connection &db)
{
    // Both ends come from one reading of the server's time, so they cannot fall into different
    // months.
    const QDateTime today = Commfun::GetServerDate(db);
    from->setDate(Commfun::GetMonthFirstDate(today));
    to->setDate(Commfun::GetMonthEndDate(today));
}

} // namespace ck
